// The copies of the originals a run makes: one for each image the page shows, so every link of
// the page resolves; what became of each counted apart; a stop while copying puts nothing in
// place.
#include "RunHost.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "RunFixture.h"
#include "RunTexts.h"
#include "StopRequest.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::ListTree;
using test::ReadBytes;
using test::TRunFixture;
using test::WriteBytes;
using Tree = std::set<std::string>;

// The picture/ entries of the output.
Tree Copies(const TRunFixture &f) {
  Tree copies;
  for (const std::string &path : ListTree(f.Out.Path()))
    if (path.rfind("picture/", 0) == 0 && path != "picture/") copies.insert(path.substr(8));
  return copies;
}

// Each image left out of a web or CD-ROM page (too small for the box, unreadable) has no cell
// and no copy; every other image is copied, so each link of the page resolves.
struct TLeftOutCase {
  const char *Label;
  TPageKind Kind;
  const char *LeftOut; // in the middle of a.jpg and c.jpg
  int SkipNotice;
};
void PrintTo(const TLeftOutCase &c, std::ostream *os) { *os << c.Label; }

class RunCopiesLeftOutTest : public ::testing::TestWithParam<TLeftOutCase> {};

TEST_P(RunCopiesLeftOutTest, CopiesWhatThePageLinks) {
  TRunFixture f;
  f.Settings.PageKind = GetParam().Kind;
  f.Entries = {{"a.jpg", true}, {GetParam().LeftOut, true}, {"c.jpg", true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(Copies(f), (Tree{"a.jpg", "c.jpg"}));
  EXPECT_EQ(summary.CopiesMade, 2);
  EXPECT_EQ(summary.CopyFailures, 0);
  EXPECT_EQ(summary.SkipNotice, GetParam().SkipNotice);
  const std::string page = f.Page();
  EXPECT_NE(page.find("HREF=\"picture/a.jpg\""), std::string::npos) << page;
  EXPECT_NE(page.find("HREF=\"picture/c.jpg\""), std::string::npos) << page;
  EXPECT_EQ(page.find(std::string("picture/") + GetParam().LeftOut), std::string::npos) << page;
  // The notice does not say the originals were not copied: those on the page were.
  if (GetParam().SkipNotice != 0) {
    EXPECT_TRUE(f.Host.Called("ShowClosingNotice " +
                              ClosingNoticeText(1, true,
                                                {std::string(GetParam().LeftOut) + " (40\xC3\x97"
                                                                                   "60)"})));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunCopiesLeftOutTest,
                         ::testing::Values(TLeftOutCase{"WebTooSmall", pkWeb, "edge.jpg", 1},
                                           TLeftOutCase{"CdromTooSmall", pkCDROM, "edge.jpg", 1},
                                           TLeftOutCase{"WebUnreadable", pkWeb, "bad.jpg", 0},
                                           TLeftOutCase{"CdromUnreadable", pkCDROM, "bad.jpg", 0}),
                         [](const ::testing::TestParamInfo<TLeftOutCase> &info) {
                           return std::string(info.param.Label);
                         });

TEST(RunCopies, MadeKeptAndFailedAreCountedApart) {
  TRunFixture f;
  fs::create_directories(f.Out / "picture/b.jpg/in the way"); // fails
  WriteBytes(f.Out / "picture/c.jpg", "older copy");          // kept
  f.Host.ReplaceAnswer = raNo;
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.CopiesMade, 1);
  EXPECT_EQ(summary.CopiesKept, 1);
  EXPECT_EQ(summary.CopyFailures, 1);
  EXPECT_EQ(summary.CopiesReused, 0);
  EXPECT_EQ(ReadBytes(f.Out / "picture/c.jpg"), "older copy");
}

// A stop request while the thumbnails are made leaves the earlier page; so does one while the
// originals are copied: the copies go in place only with the page.
// Runs f until its stop request ends the run; what the run said then.
ERunStopped RunUntilStopped(TRunFixture &f) {
  ERunStopped stopped;
  try {
    f.Run();
  } catch (const ERunStopped &e) {
    stopped = e;
  }
  ClearStopRequest();
  return stopped;
}

TEST(RunCopies, StopWhileMakingThumbnailsKeepsTheEarlierPage) {
  TRunFixture f;
  f.Run();
  const std::string earlier = f.Page();
  f.Settings.Title = "Second";
  f.Host.OnProcessEvents = [](int call) {
    if (call == 2) RequestStop(SIGINT);
  };
  const ERunStopped stopped = RunUntilStopped(f);
  EXPECT_EQ(stopped.Signal, SIGINT);
  EXPECT_TRUE(stopped.EarlierPage);
  EXPECT_EQ(f.Page(), earlier);
}

TEST(RunCopies, StopWhileCopyingPutsNothingInPlace) {
  TRunFixture f;
  f.Settings.Title = "Second";
  f.Host.OnCopyProgress = [](int index, int) {
    if (index == 2) RequestStop(SIGTERM); // b.jpg's copy is cut short
  };
  const ERunStopped stopped = RunUntilStopped(f);
  EXPECT_EQ(stopped.Signal, SIGTERM);
  EXPECT_FALSE(stopped.EarlierPage);
  // The folders the run made, and nothing in them: no page, image or copy, no temporary file.
  EXPECT_EQ(ListTree(f.Out.Path()), (Tree{"picture/", "thumbnail/"}));
  EXPECT_EQ(f.Host.Calls.back(), "EnableControls");
}

// The answer Cancel ends the copy, not the run: the album goes in place with the copies made
// before it, as the files copied so far stay.
TEST(RunCopies, CancelEndsTheCopyAndTheAlbumGoesInPlace) {
  TRunFixture f;
  f.Run();
  fs::remove(f.Out / "picture/a.jpg"); // copied without a question
  WriteBytes(f.Out / "picture/b.jpg", "earlier copy");
  WriteBytes(f.Out / "picture/c.jpg", "earlier copy");
  f.Settings.Title = "Second";
  f.Host.Calls.clear();
  f.Host.ReplaceAnswer = raCancel;
  const TRunSummary summary = f.Run();
  EXPECT_EQ(f.Host.CallsStartingWith("AskReplace"),
            std::vector<std::string>{"AskReplace " + f.Out / "picture/b.jpg"});
  EXPECT_EQ(summary.CopiesMade, 1);
  EXPECT_NE(f.Page().find("Second"), std::string::npos);
  EXPECT_EQ(ReadBytes(f.Out / "picture/a.jpg"), ReadBytes(f.Source / "a.jpg"));
  EXPECT_EQ(ReadBytes(f.Out / "picture/b.jpg"), "earlier copy");
  EXPECT_EQ(ReadBytes(f.Out / "picture/c.jpg"), "earlier copy");
  EXPECT_EQ(Copies(f), (Tree{"a.jpg", "b.jpg", "c.jpg"}));
}

} // namespace
} // namespace lorvane
