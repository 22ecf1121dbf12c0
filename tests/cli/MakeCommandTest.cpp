// lorvane-make through its function: files made, messages, exit statuses.
#include "MakeCommand.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "FolderItems.h"
#include "FolderLock.h"
#include "ImageFolderScan.h"
#include "IniFile.h"
#include "OutputLayout.h"
#include "RunTexts.h"
#include "SafeFile.h"
#include "StopRequest.h"
#include "StopSignals.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {
namespace {

using test::ListTree;
using test::ReadBytes;
using test::TCliFixture;
using Tree = std::set<std::string>;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The fixture's folder holds notes.txt beside its JPEGs.
const std::string kNotesLeftOut = "lorvane-make: left out " + LeftOutFileText({"notes.txt"}) + "\n";

TEST(MakeCommand, EveryJpegOfTheFolder) {
  TCliFixture f;
  const std::string settingsBefore = ReadBytes(f.Settings);
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  // The sets must be equal, so a thumbnail or copy of notes.txt, .hidden.jpg or the folder x.jpg
  // would fail here just as a missing file would.
  EXPECT_EQ(ListTree(f.Out.Path()),
            (Tree{"thumbnail.htm", "thumbnail/", "thumbnail/a.jpg", "thumbnail/B.JPEG", "thumbnail/c.jpg",
                  "picture/", "picture/a.jpg", "picture/B.JPEG", "picture/c.jpg"}));
  const std::string page = f.Page();
  // The order ignores case: by byte values "B.JPEG" would come before "a.jpg".
  EXPECT_LT(page.find("thumbnail/a.jpg"), page.find("thumbnail/B.JPEG"));
  EXPECT_LT(page.find("thumbnail/B.JPEG"), page.find("thumbnail/c.jpg"));
  EXPECT_TRUE(Has(page, "<TITLE>Trip</TITLE>"));
  // a.jpg is 64x48; fitted into the 40x40 box its width becomes 40 and its height 48 * 40 / 64 =
  // 30.
  EXPECT_TRUE(Has(page, R"(WIDTH="40" HEIGHT="30")"));
  // One line per image without a terminal, then the summary.
  const std::string err = f.ErrText.str();
  EXPECT_TRUE(Has(err, "1/3 a.jpg\n2/3 B.JPEG\n3/3 c.jpg\n")) << err;
  EXPECT_TRUE(Has(err, "lorvane-make: 3 made, 0 skipped, ")) << err;
  EXPECT_EQ(f.OutText.str(), "");
  // Only read: the settings file is as it was.
  EXPECT_EQ(ReadBytes(f.Settings), settingsBefore);
}

// The names are given against the folder's order, c before a, so a run that sorted them would
// fail. B.JPEG is not named and gets no thumbnail.
TEST(MakeCommand, FilesInTheOrderGiven) {
  TCliFixture f;
  EXPECT_EQ(f.Run({"--output=" + f.Out.Path(), f.Source.Path(), "c.jpg", "a.jpg"}), esMade)
      << f.ErrText.str();
  EXPECT_EQ(ListTree(f.Out / "thumbnail"), (Tree{"a.jpg", "c.jpg"}));
  EXPECT_LT(f.Page().find("thumbnail/c.jpg"), f.Page().find("thumbnail/a.jpg"));
}

TEST(MakeCommand, ANameNotInTheFolderWritesNothing) {
  TCliFixture f;
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path(), "a.jpg", "zzz.jpg"}), esError);
  EXPECT_EQ(f.ErrText.str(), "lorvane-make: zzz.jpg is not a file of " + f.Source.Path() + "\n");
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
}

TEST(MakeCommand, SkippedImagesGiveStatusThreeAndTheNotice) {
  TCliFixture f;
  // At 40x60 the width only equals the box's 40. That is enough for a skip, although the height
  // exceeds the box.
  f.AddTooSmall("b_small.jpg");
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esSkipped);
  const std::string err = f.ErrText.str();
  // The literal is split because a hex escape takes in all hex digits that follow it: joined,
  // "\x97" would swallow the "60". The two bytes C3 97 are the multiplication sign in UTF-8.
  std::string notice = ClosingNoticeText(1, true,
                                         {"b_small.jpg (40\xC3\x97"
                                          "60)"});
  // The notice text breaks its lines with carriage returns, and the console is expected to show
  // line feeds.
  std::replace(notice.begin(), notice.end(), '\r', '\n');
  EXPECT_TRUE(Has(err, notice + "\n")) << err;
  EXPECT_TRUE(Has(err, "b_small.jpg: 40x60 is not larger than the box, skipped\n")) << err;
  EXPECT_TRUE(Has(err, "lorvane-make: 3 made, 1 skipped, ")) << err;
  // The images the page shows are copied, so each of its links resolves.
  EXPECT_TRUE(Has(err, "copies: 3 made, 0 reused; ")) << err;
  EXPECT_EQ(ListTree(f.Out / "picture"), (Tree{"a.jpg", "B.JPEG", "c.jpg"}));
}

TEST(MakeCommand, UnreadableImageCountsAsSkipped) {
  TCliFixture f;
  test::WriteBytes(f.Source / "broken.jpg", "not a JPEG");
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esSkipped);
  EXPECT_TRUE(Has(f.ErrText.str(), "broken.jpg: " + RefusalText({TRefusalKind::NotAPicture}) + ", skipped\n"))
      << f.ErrText.str();
}

TEST(MakeCommand, RunErrorGivesStatusOne) {
  TCliFixture f;
  // A plain file has the name the thumbnail folder needs, so creating that folder fails with "File
  // exists".
  test::WriteBytes(f.Out / "thumbnail", "in the way");
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esError);
  // Compares the whole of stderr: after the error there is no progress line and no summary.
  EXPECT_EQ(f.ErrText.str(), kNotesLeftOut + "lorvane-make: フォルダ " + f.Out / "thumbnail" +
                                 " を作成できません (File exists)\n");
  EXPECT_EQ(ListTree(f.Out.Path()), Tree{"thumbnail"});
}

TEST(MakeCommand, ProblemsBeforeTheRun) {
  struct {
    std::vector<std::string> Args;
    std::string Error;
  } cases[] = {
      {{"--settings", "/nonexistent/s.ini", "."}, "no settings file /nonexistent/s.ini"},
      {{"--output", "SOURCE/notes.txt/out", "SOURCE"},
       "cannot create the output folder SOURCE/notes.txt/out (Not a directory)"},
      {{"/nonexistent/photos"}, "no folder /nonexistent/photos"},
      // A file, or a link to nowhere, where the folder should be: the system's reason.
      {{"--output", "SOURCE/notes.txt", "SOURCE"}, "no output folder SOURCE/notes.txt (Not a directory)"},
      {{"--output", "SOURCE/dangling", "SOURCE"},
       "no output folder SOURCE/dangling (No such file or directory)"},
  };
  for (auto &c : cases) {
    TCliFixture f;
    // Puts the temporary folder's path in place of the first "SOURCE", six characters long. The
    // cases are written before the folder exists, and each text holds the word at most once.
    const auto withSource = [&f](std::string text) {
      if (const size_t at = text.find("SOURCE"); at != std::string::npos)
        text.replace(at, 6, f.Source.Path());
      return text;
    };
    for (std::string &arg : c.Args)
      arg = withSource(arg);
    // A link can be made without its target. "nowhere" is looked up beside the link, where nothing
    // has that name, so opening it gives "No such file or directory".
    std::filesystem::create_symlink("nowhere", f.Source / "dangling");
    EXPECT_EQ(f.Run(c.Args), esError);
    EXPECT_TRUE(Has(f.ErrText.str(), "lorvane-make: " + withSource(c.Error) + "\n")) << f.ErrText.str();
    EXPECT_EQ(ListTree(f.Source.Path()).count("thumbnail/"), 0u);
  }
}

TEST(MakeCommand, UnreadableSettingsFileIsAnError) {
  TCliFixture f;
  // A file that is there and cannot be read, even by root; and one without read permission.
  std::vector<std::string> files = {"/proc/self/mem"};
  // Root reads a file whatever its permission bits say, so the case without read permission would
  // not fail for root and is left out.
  if (::geteuid() != 0) {
    ::chmod(f.Settings.c_str(), 0);
    files.push_back(f.Settings);
  }
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    // One fixture serves both files, so the message of the first must go before the second is
    // checked.
    f.ErrText.str("");
    EXPECT_EQ(f.Run({"--settings", file, "--output", f.Out.Path(), f.Source.Path()}), esError);
    // The text ends at the opening bracket because the system's reason differs between the two
    // files.
    EXPECT_TRUE(Has(f.ErrText.str(), "lorvane-make: cannot read settings file " + file + " ("))
        << f.ErrText.str();
    EXPECT_TRUE(ListTree(f.Out.Path()).empty());
  }
}

// A run reads its settings file once, counted through the settings code's reading function.
int SettingsReads = 0;
// The counter and this path live outside the function, which gets no more than the reader's own
// parameters. The test sets both before its run.
std::string CountedPath;
// Counts only reads of CountedPath and passes every call on, so the run gets the same bytes and
// results as without the counting.
TFileReadResult CountSettingsReads(const std::string &path, std::string &bytes, size_t maxBytes) {
  if (path == CountedPath) ++SettingsReads;
  return ReadWholeFile(path, bytes, maxBytes);
}

TEST(MakeCommand, ARunReadsItsSettingsFileOnce) {
  TCliFixture f;
  f.AddSettings("[Comment]\r\nText=Autumn leaves\r\n");
  CountedPath = f.Settings;
  SettingsReads = 0;
  const TFileReader previous = SetSettingsFileReader(CountSettingsReads);
  const int status = f.Run({"--settings", f.Settings, "--output", f.Out.Path(), f.Source.Path()});
  // The earlier reader goes back before the checks, so later tests run without the counter even
  // when a check here fails.
  SetSettingsFileReader(previous);
  EXPECT_EQ(status, esMade) << f.ErrText.str();
  EXPECT_EQ(SettingsReads, 1);
  // The title comes from the fixture's settings and the comment from the lines added above, so the
  // single read must have served both sections.
  EXPECT_TRUE(Has(f.Page(), "<TITLE>Trip</TITLE>"));
  EXPECT_TRUE(Has(f.Page(), "Autumn leaves"));
}

// A settings path that is a folder, a FIFO or a file over 1 MiB: refused with the reason,
// nothing written, and the FIFO never waited on.
TEST(MakeCommand, SettingsFileThatIsNoFileSaysWhat) {
  struct {
    const char *Name;
    TReadFailure Failure;
  } cases[] = {{"folder", rfFolder}, {"fifo", rfNotRegular}, {"large.ini", rfTooLarge}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TCliFixture f;
    const std::string path = f.Home.Path() + "/" + c.Name;
    if (c.Failure == rfFolder) std::filesystem::create_directory(path);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // Code that opened it that way would hang this test rather than fail a check.
    if (c.Failure == rfNotRegular) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // One byte over the limit, the smallest size that must be refused.
    if (c.Failure == rfTooLarge) test::WriteBytes(path, std::string(MaxSettingsFileBytes + 1, ';'));
    EXPECT_EQ(f.Run({"--settings", path, "--output", f.Out.Path(), f.Source.Path()}), esError);
    // A result filled in by hand gives the expected reason, so the test follows
    // ReadFailureReason's wording and checks only that the right failure was reported.
    TFileReadResult read;
    read.Result = frFailed;
    read.Failure = c.Failure;
    EXPECT_EQ(f.ErrText.str(),
              "lorvane-make: cannot read settings file " + path + " (" + ReadFailureReason(read) + ")\n");
    EXPECT_TRUE(ListTree(f.Out.Path()).empty());
  }
}

// A readable JPEG over the decoder's pixel limit is said to be too large, with its size.
TEST(MakeCommand, AJpegOverThePixelLimitIsTooLargeNotUnreadable) {
  TCliFixture f;
  std::string photo = ReadBytes(f.Source / "a.jpg");
  const size_t frame = photo.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  const char size[] = {0x36, char(0xB0), 0x4E, 0x20}; // 14000 high, 20000 wide
  photo.replace(frame + 5, 4, size, 4);
  test::WriteBytes(f.Source / "a.jpg", photo);
  f.Run({"--output=" + f.Out.Path(), f.Source.Path()});
  const std::string err = f.ErrText.str();
  EXPECT_TRUE(Has(err, "1/3 a.jpg: " + RefusalText(TReadRefusal::TooManyPixels(20000, 14000, 268435456)) +
                           ", skipped\n"))
      << err;
  EXPECT_FALSE(Has(err, "not a readable picture")) << err;
}

TEST(MakeCommand, RefusalsBeforeWritingGiveStatusOne) {
  TCliFixture f;
  const std::string photo = ReadBytes(f.Source / "a.jpg");
  {
    // The page would be written over a.jpg in the source folder.
    TCliFixture g;
    // Name and extension together make the page's file name "a.jpg", and with the source as output
    // folder that is the path of the first picture.
    g.AddSettings("[Index]\r\nName=a\r\nExt=jpg\r\n");
    const std::string before = ReadBytes(g.Source / "a.jpg");
    EXPECT_EQ(g.Run({"--output", g.Source.Path(), g.Source.Path()}), esError);
    EXPECT_EQ(g.ErrText.str(),
              kNotesLeftOut + "lorvane-make: " + OutputOnSourceText(g.Source / "a.jpg") + "\n");
    EXPECT_EQ(ReadBytes(g.Source / "a.jpg"), before);
  }
  TFolderLock other;
  // Held by this test itself until it ends: a lock in the same process is enough for the run to be
  // refused. If it could not be taken, the run would succeed and the checks would mean nothing,
  // hence the ASSERT.
  ASSERT_EQ(other.TryLock(f.Out.Path()), TFolderLock::lsHeld);
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esError);
  EXPECT_EQ(f.ErrText.str(), kNotesLeftOut + "lorvane-make: " + OutputFolderBusyText(f.Out.Path()) + "\n");
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
}

TEST(MakeCommand, CopyFailuresGiveStatusOne) {
  TCliFixture f;
  // A folder with something in it stands where the copy of a.jpg belongs, and even --overwrite
  // does not replace it with a file.
  std::filesystem::create_directories(f.Out / "picture/a.jpg/in the way");
  EXPECT_EQ(f.Run({"--overwrite", "--output", f.Out.Path(), f.Source.Path()}), esError);
  const std::string err = f.ErrText.str();
  // A failed copy does not end the run: the two other pictures are still copied, and the failure
  // shows in the count and in the status.
  EXPECT_TRUE(Has(err, "lorvane-make: 3 made, 0 skipped, 0 reused; copies: 2 made, 0 reused, 1 failed; "))
      << err;
  EXPECT_TRUE(std::filesystem::exists(f.Out / "picture/c.jpg"));
}

TEST(MakeCommand, StopSignalEndsWithTheEarlierPage) {
  TCliFixture f;
  // This run lays down the page that both stopped runs must leave alone, so the test cannot go on
  // without it.
  ASSERT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string earlier = f.Page();
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    // Installed anew in each round, because the round before ended by setting both signals back to
    // their defaults.
    InstallStopSignals();
    std::raise(signal); // handled: recorded as a stop request
    // Finished, this run would write a page of two cells in another order.
    const int status = f.Run({"--overwrite", "--output", f.Out.Path(), f.Source.Path(), "c.jpg", "a.jpg"});
    // The request outlives the run; left standing, it would stop the next run in this process as
    // well.
    ClearStopRequest();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The shell's convention for a program ended by a signal: 130 for SIGINT (2) and 143 for
    // SIGTERM (15).
    EXPECT_EQ(status, 128 + signal);
    EXPECT_EQ(f.Page(), earlier);
    // Names with ".lorvane-" belong to files in the making, and a stopped run must leave none
    // behind.
    for (const std::string &path : ListTree(f.Out.Path()))
      EXPECT_EQ(path.find(".lorvane-"), std::string::npos) << path;
  }
}

TEST(MakeCommand, BadUsageGivesStatusTwo) {
  TCliFixture f;
  EXPECT_EQ(f.Run({"--keep", "--overwrite", f.Source.Path()}), esUsage);
  // The line about notes.txt is absent: the arguments are refused before the source folder's files
  // are reported.
  EXPECT_EQ(f.ErrText.str(),
            "lorvane-make: --overwrite and --keep exclude each other\nTry 'lorvane-make --help'.\n");
  EXPECT_EQ(ListTree(f.Source.Path()).count("thumbnail/"), 0u);
}

TEST(MakeCommand, HelpAndVersionOnStandardOutput) {
  TCliFixture f;
  EXPECT_EQ(f.Run({"--help"}), esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "Usage: lorvane-make [options] SOURCE_FOLDER [FILE ...]\n"));
  // The default named in the help is the path handed to RunMakeCommand, which the fixture sets to
  // its own settings file.
  EXPECT_TRUE(Has(f.OutText.str(), "(default: " + f.Settings + ")"));
  EXPECT_EQ(f.ErrText.str(), "");
}

TEST(MakeCommand, DryRunWritesNothing) {
  TCliFixture f;
  // With this value the target is the one reported as "cdrom", which brings the copies and
  // autorun.inf into the listing.
  f.AddSettings("[Make]\r\nWeb=2\r\n");
  EXPECT_EQ(f.Run({"--dry-run", "--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
  const std::string out = f.OutText.str();
  // B.JPEG is 48x64, so its height is the side that meets the box: 40 high and 48 * 40 / 64 = 30
  // wide. The list needs elements of one type, which is why the plain literals are wrapped in
  // std::string.
  for (const std::string &line :
       {"output folder: " + f.Out.Path() + "\n", std::string("target: cdrom\n"),
        std::string("thumbnail box: 40x40\n"), "mkdir " + f.Out / "thumbnail" + "\n",
        "write " + f.Out / "thumbnail/a.jpg" + " (40x30)\n",
        "write " + f.Out / "thumbnail/B.JPEG" + " (30x40)\n", "write " + f.Out / "thumbnail.htm" + "\n",
        "copy " + f.Source / "c.jpg" + " -> " + f.Out / "picture/c.jpg" + "\n",
        "write " + f.Out / "autorun.inf" + "\n"})
    EXPECT_TRUE(Has(out, line)) << line << "\nin\n" << out;
}

TEST(MakeCommand, DryRunNamesTheSkippedAndCopiesTheOthers) {
  TCliFixture f;
  f.AddTooSmall("d.jpg");
  test::WriteBytes(f.Source / "e.jpg", "not a JPEG");
  f.AddSettings("[Make]\r\nWeb=2\r\n");
  EXPECT_EQ(f.Run({"--dry-run", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string out = f.OutText.str();
  EXPECT_TRUE(Has(out, "skip d.jpg (40x60, not larger than the box)\n")) << out;
  EXPECT_TRUE(Has(out, "skip e.jpg (" + RefusalText({TRefusalKind::NotAPicture}) + ")\n")) << out;
  EXPECT_TRUE(Has(out, "copy " + f.Source / "c.jpg" + " -> " + f.Out / "picture/c.jpg" + "\n")) << out;
  EXPECT_FALSE(Has(out, "picture/d.jpg")) << out;
  EXPECT_FALSE(Has(out, "picture/e.jpg")) << out;
  EXPECT_TRUE(Has(out, "(no autorun.inf: an image would be skipped)\n")) << out;
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
}

// The gallery's images as the run makes them: a.jpg (64 x 48) at the rows' height of 40; it
// is smaller than twice that, so its high-density thumbnail keeps the photo's size, as its
// display image does. The thumbnails are WebP files by default, the display image JPEG.
TEST(MakeCommand, DryRunOfAGalleryNamesTheSizesTheRunMakes) {
  TCliFixture f;
  f.AddSettings("[Make]\r\nWeb=2\r\n");
  EXPECT_EQ(f.Run({"--dry-run", "--style", "gallery", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string out = f.OutText.str();
  for (const std::string &line : {"write " + f.Out / "thumbnail/a.jpg.webp" + " (53x40)\n",
                                  "write " + f.Out / "thumbnail/2x/a.jpg.webp" + " (64x48)\n",
                                  "write " + f.Out / "thumbnail/display/a.jpg" + " (64x48)\n"})
    EXPECT_TRUE(Has(out, line)) << line << "\nin\n" << out;
  EXPECT_TRUE(Has(out, "image format: webp\n")) << out;
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
}

// An existing copy of a.jpg in the original-copy folder, and what each way of answering does.
struct TExistingCase {
  const char *Name;
  std::vector<std::string> Options;
  bool CanAsk;
  // Waits on the input stream even where it must not be read. With --keep it says yes and with
  // --overwrite no, so a run that asked anyway would give the wrong result.
  const char *Input;
  bool Replaced;
  const char *Said; // part of stderr, "" for nothing to check
};

void PrintTo(const TExistingCase &c, std::ostream *os) { *os << c.Name; }

class ExistingCopyTest : public ::testing::TestWithParam<TExistingCase> {};

TEST_P(ExistingCopyTest, HandlesTheExistingCopy) {
  const TExistingCase &c = GetParam();
  TCliFixture f;
  std::filesystem::create_directory(f.Out / "picture");
  test::WriteBytes(f.Out / "picture/a.jpg", "older copy");
  f.CanAsk = c.CanAsk;
  f.InText.str(c.Input);
  std::vector<std::string> args = c.Options;
  args.insert(args.end(), {"--output", f.Out.Path(), f.Source.Path()});
  EXPECT_EQ(f.Run(args), esMade) << f.ErrText.str();
  // Both sides are truth values: the copy must equal the source exactly when the case expects a
  // replacement.
  EXPECT_EQ(ReadBytes(f.Out / "picture/a.jpg") == ReadBytes(f.Source / "a.jpg"), c.Replaced);
  // Being different from the source is not enough for a kept copy; it must still have its old
  // bytes.
  if (!c.Replaced) {
    EXPECT_EQ(ReadBytes(f.Out / "picture/a.jpg"), "older copy");
  }
  std::string said = c.Said;
  // The cases are built before the temporary folder exists, so their texts hold "<out>", five
  // characters, where its path belongs.
  if (auto at = said.find("<out>"); at != std::string::npos) said.replace(at, 5, f.Out.Path());
  EXPECT_TRUE(Has(f.ErrText.str(), said)) << f.ErrText.str();
  // No copy of c.jpg stood in the way, so it is made under every answer; declining concerns a.jpg
  // alone.
  EXPECT_EQ(ReadBytes(f.Out / "picture/c.jpg"), ReadBytes(f.Source / "c.jpg"));
}

// In AskedYes the first line, "maybe", is no valid answer, so the run must read on to the "y"
// after it. NoTerminalKeepsAndSaysSo has a "y" waiting that must stay unread, since CanAsk is
// false.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExistingCopyTest,
    ::testing::Values(
        TExistingCase{"Keep", {"--keep"}, true, "y\n", false, ""},
        TExistingCase{"Overwrite", {"--overwrite"}, true, "n\n", true, ""},
        TExistingCase{"NoTerminalKeepsAndSaysSo",
                      {},
                      false,
                      "y\n",
                      false,
                      "lorvane-make: kept the existing <out>/picture/a.jpg (--overwrite replaces it)\n"},
        TExistingCase{
            "AskedYes",
            {},
            true,
            "maybe\ny\n",
            true,
            "ファイル <out>/picture/a.jpg は既に存在します。上書きしますか？ [y]es/[a]ll/[n]o/[c]ancel: "},
        TExistingCase{"AskedNo", {}, true, "n\n", false, "上書きしますか？"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(MakeCommand, OutputFolderFromTheSettings) {
  TCliFixture f;
  // No --output is given below, so the folder can only come from these lines.
  f.AddSettings("[Output]\r\nChecked=1\r\nFolder1=" + f.Out.Path() + "\r\n");
  EXPECT_EQ(f.Run({f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(std::filesystem::exists(f.Out / "thumbnail.htm"));
}

TEST(MakeCommand, WithoutChosenOutputIntoTheSourceFolderWithDerivedNames) {
  TCliFixture f;
  f.AddSettings("[Make]\r\nF2N=1\r\nF2H=1\r\nF2R=1\r\nWeb=1\r\n");
  // The slash at the end must not matter: the derived names still use the folder's own name, not
  // the empty part after the slash.
  EXPECT_EQ(f.Run({f.Source.Path() + "/"}), esMade) << f.ErrText.str();
  const std::string base = std::filesystem::path(f.Source.Path()).filename().string();
  const Tree tree = ListTree(f.Source.Path());
  EXPECT_EQ(tree.count(base + ".htm"), 1u);
  EXPECT_EQ(tree.count(base + "/a.jpg"), 1u);
  EXPECT_EQ(tree.count("_" + base + "/"), 0u); // the local target copies nothing
  // With nothing copied, the page links to the original itself by its full path.
  EXPECT_TRUE(Has(ReadBytes(f.Source / (base + ".htm")), "<A HREF=\"file://" + f.Source / "a.jpg\">"));
}

TEST(MakeCommand, ProgressBarOnATerminal) {
  TCliFixture f;
  f.ErrIsTerminal = true;
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string err = f.ErrText.str();
  // A carriage return and "clear the line" come before each state of the bar, so it is redrawn in
  // place; at 3/3 it is full.
  EXPECT_TRUE(Has(err, "\r\x1b[K[########################] 3/3")) << err;
  EXPECT_TRUE(Has(err, "  c.jpg")) << err;
  EXPECT_TRUE(Has(err, "\r\x1b[Kcopy [")) << err;
  EXPECT_FALSE(Has(err, "1/3 a.jpg\n")) << err;
  // The line feed in front matters: the bar leaves the cursor on its own line, and the summary
  // must start on a new one.
  EXPECT_TRUE(Has(err, "\nlorvane-make: 3 made, 0 skipped, ")) << err;
}

// Every HREF and SRC of the page, percent-decoded to the bytes of the path they name.
std::vector<std::string> PageAddresses(const std::string &page) {
  std::vector<std::string> out;
  // Goes through the page once per attribute, so the result holds all the HREF values first and
  // then the SRC values, not the order of the page.
  for (const std::string attribute : {"HREF=\"", "SRC=\""}) {
    for (size_t at = page.find(attribute); at != std::string::npos; at = page.find(attribute, at + 1)) {
      const size_t from = at + attribute.size();
      // The value runs up to the next double quote, so an address must not contain one undecoded.
      const std::string value = page.substr(from, page.find('"', from) - from);
      std::string decoded;
      for (size_t i = 0; i < value.size(); ++i) {
        // Two more characters must follow the percent sign, or it is kept as it is. For "%5E" the
        // size is 3 and 0 + 2 < 3 holds.
        if (value[i] == '%' && i + 2 < value.size()) {
          decoded += char(std::stoi(value.substr(i + 1, 2), nullptr, 16));
          // Moves to the second digit; the loop's own step then goes past it.
          i += 2;
        } else {
          decoded += value[i];
        }
      }
      out.push_back(decoded);
    }
  }
  return out;
}

// A name in CP932 bytes, as discs made on Japanese Windows hold them: the links of the page
// reach the thumbnail and the copy on the disk, and the name shows as its characters.
TEST(MakeCommand, NameThatIsNotUtf8LinksToItsFiles) {
  TCliFixture f;
  // The last byte of the second character, 5E, is also the ASCII "^". The page must escape it too,
  // as %5E, or the link would hold a raw "^".
  const std::string name = "\x8E\xCA\x90\x5E.jpg"; // 写真.jpg
  test::MakeJpeg(f.Source / name, 64, 48);
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(std::filesystem::exists(f.Out / ("thumbnail/" + name)));
  EXPECT_TRUE(std::filesystem::exists(f.Out / ("picture/" + name)));
  const std::string page = f.Page();
  EXPECT_TRUE(Has(page, R"(<A HREF="picture/%8E%CA%90%5E.jpg"><IMG SRC="thumbnail/%8E%CA%90%5E.jpg")"))
      << page;
  // The ALT text carries the name's raw bytes, unlike the addresses, which are percent-encoded.
  EXPECT_TRUE(Has(page, "ALT=\"[" + name + "]\"")) << page;
  const std::vector<std::string> addresses = PageAddresses(page);
  // The fixture's three pictures and this one make four, each with a link to its copy and a
  // thumbnail.
  EXPECT_EQ(addresses.size(), 8u); // four links and four thumbnails
  for (const std::string &address : addresses)
    EXPECT_TRUE(std::filesystem::is_regular_file(f.Out / address)) << address;
}

// A name can hold any byte but "/" and NUL; its control characters reach no terminal raw.
TEST(MakeCommand, ControlCharactersOfNamesAreEscaped) {
  // On a terminal, ESC ]0; up to BEL would set the window's title and ESC [2J would clear the
  // screen.
  const std::string name = "a\x1b]0;PWNED\x07\x1b[2Jb.jpg";
  const std::string shown = "a\\e]0;PWNED\\x07\\e[2Jb.jpg";
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal);
    TCliFixture f;
    f.ErrIsTerminal = terminal;
    test::MakeJpeg(f.Source / name, 64, 48);
    EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
    const std::string err = f.ErrText.str();
    EXPECT_TRUE(Has(err, shown)) << err;
    // The only escape sequence left is the progress bar's own "clear the line".
    std::string rest = err;
    // Takes out the four bytes of each redraw (carriage return, ESC, "[", "K"). An ESC still left
    // after that must have come from the name.
    for (size_t at; (at = rest.find("\r\x1b[K")) != std::string::npos;)
      rest.erase(at, 4);
    EXPECT_EQ(rest.find_first_of("\x1b\x07"), std::string::npos) << rest;
    // Only the display is escaped; the copy on the disk keeps the name's real bytes.
    EXPECT_TRUE(std::filesystem::exists(f.Out / ("picture/" + name)));
  }
  TCliFixture f;
  test::MakeJpeg(f.Source / name, 64, 48);
  // The dry run lists its paths on standard output, which needs the same escaping as the messages.
  EXPECT_EQ(f.Run({"--dry-run", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "write " + f.Out / ("thumbnail/" + shown))) << f.OutText.str();
  EXPECT_EQ(f.OutText.str().find_first_of("\x1b\x07"), std::string::npos);
}

TEST(MakeCommand, PageNameLeadingOutOfTheOutputFolderIsRefused) {
  TCliFixture f;
  // The output folder lies one level down, so "../victim" would land in f.Out, where the listing
  // below can see it.
  std::filesystem::create_directory(f.Out / "album");
  test::WriteBytes(f.Out / "victim.htm", "the user's");
  f.AddSettings("[Index]\r\nName=../victim\r\n");
  // --overwrite permits replacing files but not leaving the output folder, and the dry run must
  // refuse the name as a real run does.
  for (const char *option : {"--dry-run", "--overwrite"}) {
    SCOPED_TRACE(option);
    f.ErrText.str("");
    EXPECT_EQ(f.Run({option, "--output", f.Out / "album", f.Source.Path()}), esError);
    EXPECT_EQ(f.ErrText.str(), "lorvane-make: " + NameLeavesOutputFolderText("../victim") + "\n");
    EXPECT_EQ(ReadBytes(f.Out / "victim.htm"), "the user's");
    EXPECT_EQ(ListTree(f.Out.Path()), (Tree{"album/", "victim.htm"}));
  }
}

TEST(MakeCommand, KeptCopiesAreCountedApart) {
  TCliFixture f;
  ASSERT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
  // Drops the first run's summary, so the counts found below are those of the second run.
  f.ErrText.str("");
  EXPECT_EQ(f.Run({"--keep", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  // --keep concerns the copies alone: the thumbnails are made again, three of them, while all
  // three copies are kept.
  EXPECT_TRUE(
      Has(f.ErrText.str(), "lorvane-make: 3 made, 0 skipped, 0 reused; copies: 0 made, 0 reused, 3 kept; "))
      << f.ErrText.str();
}

// An output stream that requests a stop once a text has been written to it: a signal that
// arrives while the run is at that point.
class TStopAtText : public std::stringbuf {
public:
  explicit TStopAtText(std::string text) : FText(std::move(text)) {}

protected:
  // The text is written first and then searched for in everything collected so far, so it is found
  // even when it arrives in several pieces. Once it is there, every later write requests the stop
  // again. Characters put in one at a time bypass this function and are noticed only at the next
  // longer write.
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    const std::streamsize done = std::stringbuf::xsputn(s, n);
    if (str().find(FText) != std::string::npos) RequestStop(SIGINT);
    return done;
  }

private:
  std::string FText;
};

// A stop before the page is in place says what the output folder holds: the earlier album,
// or nothing of this run.
TEST(MakeCommand, StopBeforeThePageSaysWhatIsThere) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier album" : "empty output folder");
    TCliFixture f;
    if (earlier) ASSERT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
    const std::set<std::string> before = ListTree(f.Out.Path());
    // "1/3 " belongs to the first image's progress line, so the stop falls in the middle of making
    // the thumbnails, well before the page.
    TStopAtText errBuffer("1/3 ");
    std::ostream err(&errBuffer);
    // The fixture's Run always writes to its own ErrText, so this test builds a console around the
    // watching buffer and calls the command itself.
    TConsole console{f.OutText, err, f.InText, false, false};
    const int status =
        RunMakeCommand({"--overwrite", "--output", f.Out.Path(), f.Source.Path()}, console, f.Settings);
    ClearStopRequest();
    EXPECT_EQ(status, 128 + SIGINT);
    const std::string said = "lorvane-make: stopped by signal " + std::to_string(SIGINT) +
                             (earlier ? "; the earlier page and its images are left as they were\n"
                                      : "; no page or image was put in place\n");
    EXPECT_TRUE(Has(errBuffer.str(), said)) << errBuffer.str();
    if (earlier) {
      // The whole tree must be unchanged: neither a half-finished file nor a new one may be left
      // beside the earlier album.
      EXPECT_EQ(ListTree(f.Out.Path()), before);
    } else {
      EXPECT_FALSE(std::filesystem::exists(f.Out / "thumbnail.htm"));
    }
  }
}

// A stop while the images are copied is one before the page is in place as well: the copies
// go in place only with it.
TEST(MakeCommand, StopWhileCopyingSaysWhatIsThere) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "earlier album" : "empty output folder");
    TCliFixture f;
    if (earlier) ASSERT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
    const std::set<std::string> before = ListTree(f.Out.Path());
    const std::string earlierPage = earlier ? f.Page() : std::string();
    TStopAtText errBuffer("copy 2/3 ");
    std::ostream err(&errBuffer);
    TConsole console{f.OutText, err, f.InText, false, false};
    // Finished, this run would write a page of the cells in another order.
    const int status =
        RunMakeCommand({"--overwrite", "--output", f.Out.Path(), f.Source.Path(), "c.jpg", "a.jpg", "B.JPEG"},
                       console, f.Settings);
    ClearStopRequest();
    EXPECT_EQ(status, 128 + SIGINT);
    const std::string said = "lorvane-make: stopped by signal " + std::to_string(SIGINT) +
                             (earlier ? "; the earlier page and its images are left as they were\n"
                                      : "; no page or image was put in place\n");
    EXPECT_TRUE(Has(errBuffer.str(), said)) << errBuffer.str();
    if (earlier) {
      EXPECT_EQ(ListTree(f.Out.Path()), before);
      EXPECT_EQ(f.Page(), earlierPage);
    } else {
      EXPECT_EQ(ListTree(f.Out.Path()), (Tree{"picture/", "thumbnail/"}));
    }
  }
}

TEST(MakeCommand, OutputFolderIsMadeWithItsParents) {
  TCliFixture f;
  // Neither "new" nor "album" exists yet, so both levels have to be created.
  const std::string out = f.Out / "new/album";
  EXPECT_EQ(f.Run({"--dry-run", "--output", out, f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "mkdir -p " + out + "\n")) << f.OutText.str();
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
  // The dry run left both folders missing, so this run really has to make them.
  EXPECT_EQ(f.Run({"--output", out, f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(out + "/thumbnail.htm"));
}

// Every file of the folder that is no item is named with why; hidden files are not the album's.
TEST(MakeCommand, FilesLeftOutAreEachNamedWithWhy) {
  TCliFixture f;
  test::WriteBytes(f.Source / "IMG_0001.AAE", "<plist/>");
  test::WriteBytes(f.Source / ".notes", "hidden: not counted");
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
  const std::string err = f.ErrText.str();
  EXPECT_TRUE(Has(err, "lorvane-make: left out " +
                           LeftOutFileText({"IMG_0001.AAE", TLeftOutReason::EditSidecar}) + "\n" +
                           kNotesLeftOut))
      << err;
  EXPECT_FALSE(Has(err, ".notes")) << err;
  // Files named on the command line: nothing else of the folder is meant; a named file that
  // is no picture is left out and the others made.
  f.ErrText.str("");
  EXPECT_EQ(f.Run({"--overwrite", "--output", f.Out.Path(), f.Source.Path(), "a.jpg"}), esMade);
  EXPECT_FALSE(Has(f.ErrText.str(), "left out")) << f.ErrText.str();
  f.ErrText.str("");
  EXPECT_EQ(f.Run({"--overwrite", "--output", f.Out.Path(), f.Source.Path(), "a.jpg", "notes.txt"}),
            esSkipped);
  EXPECT_TRUE(Has(f.ErrText.str(), kNotesLeftOut)) << f.ErrText.str();
  EXPECT_TRUE(Has(f.ErrText.str(), "lorvane-make: 1 made")) << f.ErrText.str();
}

// The folder's own list in the order asked for, as the page shows it. The fixture's a.jpg,
// B.JPEG and c.jpg carry no date and sort by their file times; two phones' photos by the
// moment they were taken, one of them after its counter went past 9999.
struct TOrderRunCase {
  const char *Name;
  std::vector<std::string> Options;
  const char *Settings; // lines added to the settings file
  std::vector<std::string> Files;
  std::vector<std::string> Order; // the page's photos
};
void PrintTo(const TOrderRunCase &c, std::ostream *os) { *os << c.Name; }

const std::vector<std::string> ByName = {"a.jpg",        "B.JPEG",       "c.jpg",
                                         "IMG_0001.jpg", "IMG_9999.jpg", "PXL_0001.jpg"};
const std::vector<std::string> ByDate = {"IMG_9999.jpg", "IMG_0001.jpg", "a.jpg",
                                         "PXL_0001.jpg", "B.JPEG",       "c.jpg"};

// The photos of the page in the order it shows them.
std::vector<std::string> PageOrder(const std::string &page, std::vector<std::string> names) {
  std::erase_if(names, [&](const std::string &name) { return !Has(page, "thumbnail/" + name + "\""); });
  std::sort(names.begin(), names.end(), [&](const std::string &a, const std::string &b) {
    return page.find("thumbnail/" + a + "\"") < page.find("thumbnail/" + b + "\"");
  });
  return names;
}

class OrderRunTest : public testing::TestWithParam<TOrderRunCase> {};

TEST_P(OrderRunTest, ThePageShowsThePhotosInTheOrder) {
  const test::TTimeZone tokyo("JST-9");
  TCliFixture f;
  f.AddDated("IMG_9999.jpg", "2024:05:01 11:00:00", "+09:00"); // 02:00 in UTC
  f.AddDated("IMG_0001.jpg", "2024:05:01 12:00:00", nullptr);  // Tokyo's time: 03:00 in UTC
  f.AddDated("PXL_0001.jpg", "2024:05:01 05:00:00", "+01:00"); // 04:00 in UTC
  f.SetFileTime("a.jpg", 1714534200);                          // 2024-05-01 03:30 in UTC
  f.SetFileTime("B.JPEG", 1714608000);                         // 2024-05-02 00:00 in UTC
  f.SetFileTime("c.jpg", 1714608000);
  f.AddSettings(GetParam().Settings);
  std::vector<std::string> args = GetParam().Options;
  for (const std::string &arg : {std::string("--output"), f.Out.Path(), f.Source.Path()})
    args.push_back(arg);
  args.insert(args.end(), GetParam().Files.begin(), GetParam().Files.end());
  ASSERT_EQ(f.Run(args), esMade) << f.ErrText.str();
  EXPECT_EQ(PageOrder(f.Page(), ByName), GetParam().Order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderRunTest,
    testing::Values(
        TOrderRunCase{"ByNameByDefault", {}, "", {}, ByName},
        TOrderRunCase{"ByDateAskedFor", {"--order", "date"}, "", {}, ByDate},
        TOrderRunCase{"ByDateInTheSettings", {}, "[Make]\r\nOrder=date\r\n", {}, ByDate},
        TOrderRunCase{
            "ByNameAskedForOverTheSettings", {"--order=name"}, "[Make]\r\nOrder=date\r\n", {}, ByName},
        TOrderRunCase{"ByNameForAnUnknownSetting", {}, "[Make]\r\nOrder=taken\r\n", {}, ByName},
        TOrderRunCase{"FilesNamedKeepTheirOrder",
                      {"--order", "date"},
                      "",
                      {"c.jpg", "IMG_0001.jpg", "IMG_9999.jpg"},
                      {"c.jpg", "IMG_0001.jpg", "IMG_9999.jpg"}}),
    [](const testing::TestParamInfo<TOrderRunCase> &info) { return std::string(info.param.Name); });

TEST(MakeCommand, DryRunSaysTheOrder) {
  TCliFixture f;
  EXPECT_EQ(f.Run({"--dry-run", "--order", "date", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "\norder: date\n")) << f.OutText.str();
  f.OutText.str("");
  EXPECT_EQ(f.Run({"--dry-run", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "\norder: name\n")) << f.OutText.str();
  f.OutText.str("");
  EXPECT_EQ(
      f.Run({"--dry-run", "--order", "date", "--output", f.Out.Path(), f.Source.Path(), "c.jpg", "a.jpg"}),
      esMade);
  EXPECT_TRUE(Has(f.OutText.str(), "\norder: as given\n")) << f.OutText.str();
}

// A value of [Make] Order that is neither order is said after the run, as unusable colours
// are; --order makes the file's value beside the point.
TEST(MakeCommand, AnUnknownOrderInTheSettingsIsNamed) {
  TCliFixture f;
  f.AddSettings("[Make]\r\nOrder=taken\r\n");
  TRunProblems problems;
  problems.UnusableSettings = {"[Make] Order"};
  std::string said = RunProblemsText(problems);
  std::replace(said.begin(), said.end(), '\r', '\n');
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_TRUE(Has(f.ErrText.str(), said + "\n")) << f.ErrText.str();
  f.ErrText.str("");
  EXPECT_EQ(f.Run({"--overwrite", "--order", "date", "--output", f.Out.Path(), f.Source.Path()}), esMade);
  EXPECT_FALSE(Has(f.ErrText.str(), "[Make] Order")) << f.ErrText.str();
}

} // namespace
} // namespace lorvane
