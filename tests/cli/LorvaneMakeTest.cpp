// The built lorvane-make, run as a program: exit statuses and what it writes.
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "CliFixture.h"

namespace lorvane {
namespace {

// Single quotes for the shell; the temporary paths hold no quote.
std::string Quote(const std::string &s) { return "'" + s + "'"; }

// Runs the program with stdin from /dev/null and its output into files of the folder.
// environment: assignments put before the command ("LANG=C ").
int RunProgram(const test::TTempFolder &home, const std::vector<std::string> &args,
               const std::string &environment = std::string()) {
  // The assignments stay outside the quotes, since a quoted "LANG=C" would be taken as the name of
  // a program.
  std::string command = environment + Quote(LORVANE_MAKE_PATH);
  for (const std::string &arg : args)
    command += " " + Quote(arg);
  // Both redirections truncate, so the two files hold the output of the latest run only.
  command += " </dev/null >" + Quote(home / "stdout") + " 2>" + Quote(home / "stderr");
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit status itself; -1 stands for an abnormal end
  // and equals no status a test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LorvaneMake, ExitStatuses) {
  test::TCliFixture f;
  const std::vector<std::string> common{"--settings", f.Settings, "--output", f.Out.Path()};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };

  EXPECT_EQ(RunProgram(f.Home, with({f.Source.Path()})), 0);
  EXPECT_TRUE(std::filesystem::exists(f.Out / "thumbnail/c.jpg"));
  EXPECT_NE(test::ReadBytes(f.Home / "stderr").find("3 made, 0 skipped"), std::string::npos);

  f.AddTooSmall("d.jpg");
  EXPECT_EQ(RunProgram(f.Home, with({"--keep", f.Source.Path()})), 3);

  EXPECT_EQ(RunProgram(f.Home, with({f.Source.Path(), "nothere.jpg"})), 1);
  EXPECT_EQ(test::ReadBytes(f.Home / "stderr"),
            "lorvane-make: nothere.jpg is not a file of " + f.Source.Path() + "\n");

  EXPECT_EQ(RunProgram(f.Home, {"--no-such-option"}), 2);
  EXPECT_EQ(RunProgram(f.Home, {}), 2);
  EXPECT_EQ(RunProgram(f.Home, {"--version"}), 0);
  EXPECT_EQ(test::ReadBytes(f.Home / "stdout").rfind("lorvane-make ", 0), 0u);
}

TEST(LorvaneMake, DryRunWritesNothing) {
  test::TCliFixture f;
  EXPECT_EQ(
      RunProgram(f.Home, {"--settings", f.Settings, "--dry-run", "--output", f.Out.Path(), f.Source.Path()}),
      0);
  // The program's output files lie in Home, so they cannot show up in this listing.
  EXPECT_TRUE(test::ListTree(f.Out.Path()).empty());
  EXPECT_NE(test::ReadBytes(f.Home / "stdout").find("write " + f.Out / "thumbnail.htm"), std::string::npos);
}

// The run's messages follow the user's language; the command's own stay English.
// Two phones' photos of one day, one set to Tokyo's time and one to London's, in the order
// they were taken; the photo that says no zone is in this computer's.
TEST(LorvaneMake, OrderByDateInterleavesTwoPhones) {
  test::TCliFixture f;
  for (const char *name : {"a.jpg", "B.JPEG", "c.jpg"})
    std::filesystem::remove(f.Source / name);
  f.AddDated("IMG_0001.jpg", "2024:05:01 12:00:00", "+09:00"); // 03:00 in UTC
  f.AddDated("IMG_0002.jpg", "2024:05:01 14:00:00", nullptr);  // 05:00 in UTC in Tokyo
  f.AddDated("PXL_0001.jpg", "2024:05:01 05:00:00", "+01:00"); // 04:00 in UTC
  f.AddDated("PXL_0002.jpg", "2024:05:01 07:00:00", "+01:00"); // 06:00 in UTC
  ASSERT_EQ(
      RunProgram(f.Home,
                 {"--settings", f.Settings, "--order", "date", "--output", f.Out.Path(), f.Source.Path()},
                 "TZ=JST-9 "),
      0)
      << test::ReadBytes(f.Home / "stderr");
  const std::string page = test::ReadBytes(f.Out / "thumbnail.htm");
  size_t at = 0;
  for (const char *name : {"IMG_0001.jpg", "PXL_0001.jpg", "IMG_0002.jpg", "PXL_0002.jpg"}) {
    const size_t next = page.find(std::string("thumbnail/") + name + "\"");
    ASSERT_NE(next, std::string::npos) << name;
    EXPECT_GT(next, at) << name << " out of order";
    at = next;
  }
}

// The run's messages follow the user's language; the command's own stay English.
TEST(LorvaneMake, RunMessagesFollowTheLanguage) {
  struct TCase {
    const char *Environment;
    const char *NoticeStart;
  };
  // Empties the variables that could outweigh LANG. The case's own assignments come after these,
  // and for a name given twice the shell keeps the later one, so LORVANE_LANG=en still takes
  // effect.
  const std::string unset = "LORVANE_LANG= LANGUAGE= LC_ALL= LC_MESSAGES= ";
  const TCase cases[] = {
      {"LANG=ja_JP.UTF-8 ", "確認事項\n\n1. "},
      {"LANG=de_DE.UTF-8 ", "Please note\n\n1. "},
      {"LANG= ", "Please note\n\n1. "},
      {"LANG=ja_JP.UTF-8 LORVANE_LANG=en ", "Please note\n\n1. "},
      {"LANG=C.UTF-8 LORVANE_LANG=ja ", "確認事項\n\n1. "},
  };
  test::TCliFixture f;
  f.AddTooSmall("d.jpg");
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Environment);
    // From the second case on the copies of the case before exist, so --overwrite keeps every run
    // alike: three made, d.jpg skipped, status 3.
    EXPECT_EQ(RunProgram(f.Home,
                         {"--settings", f.Settings, "--output", f.Out.Path(), "--overwrite", f.Source.Path()},
                         unset + c.Environment),
              3);
    const std::string err = test::ReadBytes(f.Home / "stderr");
    // The notice must be in the case's language while the summary checked after it is English in
    // all cases.
    EXPECT_NE(err.find(c.NoticeStart), std::string::npos) << err;
    EXPECT_NE(err.find("lorvane-make: 3 made, 1 skipped"), std::string::npos) << err;
  }
}

} // namespace
} // namespace lorvane
