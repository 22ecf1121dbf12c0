// lorvane-make --update: the option, the summary's counts and what --dry-run lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CliFixture.h"
#include "CliOptions.h"
#include "UpdateState.h"

namespace lorvane {
namespace {

using test::TCliFixture;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string StatePath(const TCliFixture &f) {
  return f.Out / (std::string("thumbnail/") + UpdateStateFileName);
}

void Touch(const std::string &path) {
  const timespec times[2] = {{1000000000, 7}, {1000000000, 7}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(UpdateOption, LongAndShortNames) {
  for (const char *name : {"--update", "-u"}) {
    const TCliParse parse = ParseCliArguments({name, "--jobs", "2", "photos"});
    ASSERT_TRUE(parse.Ok) << name << ": " << parse.Error;
    EXPECT_TRUE(parse.Options.Update) << name;
  }
  EXPECT_FALSE(ParseCliArguments({"photos"}).Options.Update);
  EXPECT_FALSE(ParseCliArguments({"--update=1", "photos"}).Ok);
  EXPECT_TRUE(Has(CliUsageText("x.ini"),
                  "  -u, --update     make again only the thumbnails and copies that changed"));
}

TEST(UpdateCommand, SummaryCountsWhatWasMadeAndReused) {
  TCliFixture f;
  // The full run leaves the record; its summary counts copies too.
  ASSERT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(Has(f.ErrText.str(), "lorvane-make: 3 made, 0 skipped, 0 reused; copies: 3 made, 0 reused; "))
      << f.ErrText.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(StatePath(f)));

  f.ErrText.str("");
  ASSERT_EQ(f.Run({"-u", "--jobs", "2", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.ErrText.str(), "lorvane-make: 0 made, 0 skipped, 3 reused; copies: 0 made, 3 reused; "))
      << f.ErrText.str();

  Touch(f.Source / "c.jpg");
  test::MakeJpeg(f.Source / "d.jpg", 70, 50);
  f.ErrText.str("");
  ASSERT_EQ(f.Run({"--update", "--jobs", "2", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string err = f.ErrText.str();
  // d.jpg's copy is made, c.jpg's kept: counted apart.
  EXPECT_TRUE(Has(err, "lorvane-make: 2 made, 0 skipped, 2 reused; copies: 1 made, 2 reused, 1 kept; "))
      << err;
  // Replacing c.jpg's copy is asked about as in a full run; without a terminal it is kept.
  EXPECT_TRUE(Has(err, "kept the existing " + f.Out / "picture/c.jpg")) << err;
}

TEST(UpdateCommand, DryRunListsWhatWouldBeMadeAgain) {
  TCliFixture f;
  ASSERT_EQ(f.Run({"--dry-run", "--update", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "(no usable record in " + StatePath(f) + ": everything is made)\n"))
      << f.OutText.str();
  EXPECT_TRUE(Has(f.OutText.str(), "(3 thumbnails made again, 0 unchanged)\n")) << f.OutText.str();

  ASSERT_EQ(f.Run({"--overwrite", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  Touch(f.Source / "a.jpg");
  std::filesystem::remove(f.Out / "picture/c.jpg");
  f.OutText.str("");
  const std::string stateBefore = test::ReadBytes(StatePath(f));
  ASSERT_EQ(f.Run({"--dry-run", "-u", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string out = f.OutText.str();
  EXPECT_TRUE(Has(out, "write " + f.Out / "thumbnail/a.jpg" + " (40x30)\n")) << out;
  EXPECT_FALSE(Has(out, "thumbnail/B.JPEG")) << out;
  EXPECT_FALSE(Has(out, "thumbnail/c.jpg")) << out;
  EXPECT_TRUE(Has(out, "(1 thumbnails made again, 2 unchanged)\n")) << out;
  EXPECT_TRUE(Has(out, "copy " + f.Source / "a.jpg" + " -> " + f.Out / "picture/a.jpg" + " (exists, asks)\n"))
      << out;
  EXPECT_TRUE(Has(out, "copy " + f.Source / "c.jpg" + " -> " + f.Out / "picture/c.jpg" + "\n")) << out;
  EXPECT_FALSE(Has(out, "picture/B.JPEG")) << out;
  EXPECT_TRUE(Has(out, "(2 copies made again, 1 unchanged)\n")) << out;
  EXPECT_FALSE(Has(out, "no usable record")) << out;
  // Nothing was written, the record included.
  EXPECT_EQ(test::ReadBytes(StatePath(f)), stateBefore);
  EXPECT_FALSE(std::filesystem::exists(f.Out / "picture/c.jpg"));
}

// Something other than a file at the record's name: a FIFO is neither read nor waited for
// (the run would hang holding the folder's lock), a folder is reported; both mean a full run.
TEST(UpdateCommand, RecordThatIsNotAFile) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "fifo" : "folder");
    TCliFixture f;
    std::filesystem::create_directory(f.Out / "thumbnail");
    if (fifo)
      ASSERT_EQ(::mkfifo(StatePath(f).c_str(), 0600), 0);
    else
      std::filesystem::create_directory(StatePath(f));
    ASSERT_EQ(f.Run({"--dry-run", "--update", "--output", f.Out.Path(), f.Source.Path()}), esMade);
    EXPECT_TRUE(Has(f.OutText.str(), "(the record " + StatePath(f) + " is not a file: everything is made)\n"))
        << f.OutText.str();
    EXPECT_EQ(f.Run({"--update", "--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
    const std::string err = f.ErrText.str();
    EXPECT_TRUE(Has(err, "lorvane-make: the record " + StatePath(f) +
                             " is not a file: it was not read, everything was made\n"))
        << err;
    EXPECT_TRUE(Has(err, "lorvane-make: 3 made, 0 skipped, 0 reused; ")) << err;
    // A FIFO is replaced by the record; a folder cannot be, and that is said too.
    EXPECT_EQ(std::filesystem::is_regular_file(StatePath(f)), fifo);
    EXPECT_EQ(Has(err, "lorvane-make: cannot write the record " + StatePath(f) + " (Is a directory)"), !fifo)
        << err;
  }
}

} // namespace
} // namespace lorvane
