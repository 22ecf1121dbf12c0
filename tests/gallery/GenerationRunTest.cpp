// The run's steps as the host sees them, the skip rule and its notices, the failure path.
#include "RunHost.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

#include "IoError.h"
#include "RunFixture.h"
#include "RunTexts.h"
#include "UserError.h"

namespace lorvane {
namespace {

using Calls = std::vector<std::string>;
using test::TRunFixture;

// The calls of one list entry that is made into a thumbnail (or fails to be).
Calls EntryCalls(int position, int count, const std::string &name, const std::string &shown) {
  // The shown argument is what the host logs after the name: the size of the thumbnail, such as
  // 40x30, or the word failed. The events are processed last, after the status text has been
  // cleared.
  return {"SetProgressPosition " + std::to_string(position),
          "SetStatusText " + ConvertingStatusText(position, count, name),
          "ShowThumbnail " + name + " " + shown, "ClearStatusText", "ProcessPendingEvents"};
}

// Flattens the parts into one list, so that an expected log can mix literal calls with the blocks
// from EntryCalls and still be compared in a single step.
Calls Join(std::initializer_list<Calls> parts) {
  Calls out;
  for (const Calls &part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

// An unselected entry costs one ProcessPendingEvents and nothing else: x.jpg accounts for the one
// after SetProgressRange, y.jpg for the lone one between a.jpg and b.jpg. Neither moves the
// position, so b.jpg is 2 of 3 although it is fourth in the list.
TEST(GenerationRun, StepsInOrderWithUnselectedEntriesBetween) {
  TRunFixture f;
  f.Settings.PageKind = pkWeb;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  f.Entries = {{"x.jpg", false}, {"a.jpg", true}, {"y.jpg", false}, {"b.jpg", true}, {"c.jpg", true}};
  TRunSummary summary = f.Run();
  // The whole log is compared, so an added, missing or moved call fails the test. The progress bar
  // goes back to 0 after the copies, and the page is opened only once the controls are enabled
  // again.
  EXPECT_EQ(f.Host.Calls,
            Join({{"ShowThumbnailPage", "DisableControls", "SetProgressRange 1..3", "ProcessPendingEvents"},
                  EntryCalls(1, 3, "a.jpg", "40x30"),
                  {"ProcessPendingEvents"},
                  EntryCalls(2, 3, "b.jpg", "30x40"),
                  EntryCalls(3, 3, "c.jpg", "40x40"),
                  {"CopyProgress 1/3 a.jpg", "CopyProgress 2/3 b.jpg", "CopyProgress 3/3 c.jpg",
                   "SetProgressPosition 0", "EnableControls",
                   "OpenPage " + f.Out / "thumbnail.htm" + " in " + f.Out.Path()}}));
  EXPECT_EQ(summary.Selected, 3);
  EXPECT_EQ(summary.Made, 3);
  EXPECT_EQ(summary.SkipNotice, 0);
  EXPECT_TRUE(summary.Copied);
  // Positions count selected entries only: three cells in the one row of three.
  const std::string page = f.Page();
  const size_t row = page.find("<TR>");
  EXPECT_EQ(page.find("<TR>", row + 1), std::string::npos);
  EXPECT_LT(page.find("thumbnail/b.jpg"), page.find("thumbnail/c.jpg"));
  // The last cell is followed directly by the end of the row and of the table, so a full row is
  // closed once and no empty row is begun after it.
  EXPECT_NE(page.find("</TD></FONT></TR>\r\n</TABLE></CENTER>"), std::string::npos);
}

// The run turns back before DisableControls, which is why no EnableControls follows, and before a
// folder is made, which is why the output folder stays empty.
TEST(GenerationRun, NothingSelected) {
  TRunFixture f;
  f.Entries = {{"a.jpg", false}};
  TRunSummary summary = f.Run();
  EXPECT_EQ(f.Host.Calls, (Calls{"ShowThumbnailPage", "ShowNoSelection ファイルを選択して下さい。"}));
  EXPECT_TRUE(summary.NoSelection);
  EXPECT_TRUE(test::ListTree(f.Out.Path()).empty());
}

// edge.jpg is the 40 x 60 image that the notice names. A file of that name is put into the
// thumbnail folder beforehand to show that a skipped image neither overwrites nor removes what is
// there.
TEST(GenerationRun, TooSmallImageWithPage) {
  TRunFixture f;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  f.Entries = {{"a.jpg", true}, {"edge.jpg", true}, {"c.jpg", true}};
  std::filesystem::create_directory(f.Out / "thumbnail");
  test::WriteBytes(f.Out / "thumbnail/edge.jpg", "left from an earlier run");
  TRunSummary summary = f.Run();

  // The images with a cell are copied, so each link of the page resolves; the notice stays.
  const Calls tail(f.Host.Calls.end() - 7, f.Host.Calls.end());
  // The copy counts run over the images that got a cell, hence 1/2 and 2/2 although three are
  // selected. The notice comes while the controls are still disabled, and the page opens after it.
  // The literal is split after \x97 because a hex escape takes in every hex digit that follows, so
  // the 60 would become part of it.
  EXPECT_EQ(tail, (Calls{"ProcessPendingEvents", "CopyProgress 1/2 a.jpg", "CopyProgress 2/2 c.jpg",
                         "SetProgressPosition 0",
                         "ShowClosingNotice " + ClosingNoticeText(1, true,
                                                                  {"edge.jpg (40\xC3\x97"
                                                                   "60)"}),
                         "EnableControls", "OpenPage " + f.Out / "thumbnail.htm" + " in " + f.Out.Path()}));
  EXPECT_EQ(summary.SkipNotice, 1);
  EXPECT_EQ(summary.TooSmall, 1);
  EXPECT_TRUE(summary.Copied);
  EXPECT_EQ(summary.CopiesMade, 2);
  // No copy of the image left out; no autorun.inf; the old thumbnail stays.
  EXPECT_EQ(
      test::ListTree(f.Out.Path()),
      (std::set<std::string>{"picture/", "picture/a.jpg", "picture/c.jpg", "thumbnail/", "thumbnail/a.jpg",
                             "thumbnail/c.jpg", "thumbnail/edge.jpg", "thumbnail.htm"}));
  EXPECT_EQ(test::ReadBytes(f.Out / "thumbnail/edge.jpg"), "left from an earlier run");
  // The cells of the first and third images share the row; the second's place is empty.
  const std::string row = f.Page().substr(f.Page().find("<TR>"));
  EXPECT_EQ(row.find("edge.jpg"), std::string::npos);
  EXPECT_LT(row.find("thumbnail/a.jpg"), row.find("thumbnail/c.jpg"));
  // The text before </TR> in the searched string, </TD></FONT>, is 12 characters long. The
  // equality therefore says that the first row end is also the one that closes the table: there is
  // one row, even with a place left empty in it.
  EXPECT_EQ(row.find("</TR>"), row.find("</TD></FONT></TR>\r\n</TABLE>") + 12);
}

// SkipNotice tells the two kinds of notice apart: 1 for a run with a page, 2 for one without. With
// no page made, OpenBrowser has nothing to open and EnableControls is the last call.
TEST(GenerationRun, TooSmallImageWithoutPage) {
  TRunFixture f;
  f.Settings.MakeHTML = false;
  f.Settings.OpenBrowser = true;
  f.Entries = {{"edge.jpg", true}, {"a.jpg", true}};
  TRunSummary summary = f.Run();
  EXPECT_EQ(summary.SkipNotice, 2);
  EXPECT_TRUE(f.Host.Called("ShowClosingNotice " + ClosingNoticeText(2, false,
                                                                     {"edge.jpg (40\xC3\x97"
                                                                      "60)"})));
  EXPECT_TRUE(f.Host.CallsStartingWith("OpenPage").empty());
  EXPECT_EQ(f.Host.Calls.back(), "EnableControls");
  EXPECT_EQ(test::ListTree(f.Out.Path()), (std::set<std::string>{"thumbnail/", "thumbnail/a.jpg"}));
}

// An image that cannot be read is counted in Unreadable and shown to the host as failed, but it
// does not count as too small, so SkipNotice stays 0 and no closing notice comes.
TEST(GenerationRun, UnreadableImageLeavesItsPlaceWithoutNotice) {
  TRunFixture f;
  f.Settings.PageKind = pkWeb;
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true}, {"bad.jpg", true}, {"c.jpg", true}};
  TRunSummary summary = f.Run();
  EXPECT_TRUE(f.Host.Called("ShowThumbnail bad.jpg failed"));
  EXPECT_TRUE(f.Host.CallsStartingWith("ShowClosingNotice").empty());
  EXPECT_EQ(summary.Unreadable, 1);
  EXPECT_EQ(summary.SkipNotice, 0);
  // Neither cell nor copy: nothing links to one. The others are copied.
  EXPECT_FALSE(std::filesystem::exists(f.Out / "picture/bad.jpg"));
  EXPECT_TRUE(std::filesystem::exists(f.Out / "picture/c.jpg"));
  EXPECT_FALSE(std::filesystem::exists(f.Out / "thumbnail/bad.jpg"));
  EXPECT_NE(f.Page().find("thumbnail/a.jpg"), std::string::npos);
  EXPECT_EQ(f.Page().find("thumbnail/bad.jpg"), std::string::npos);
}

// Unreadable entries take a position like the others, so the third of twelve reads 3/12 after two
// failures. The number is not padded to the width of the count. The text itself begins with a
// space, which is why two stand after the call's name.
TEST(GenerationRun, StatusTextCountsTheSelected) {
  TRunFixture f;
  f.Settings.MakeHTML = false;
  f.Entries.clear();
  for (int i = 0; i < 12; ++i)
    f.Entries.push_back({i == 2 ? "a.jpg" : "bad.jpg", true});
  f.Run();
  const Calls status = f.Host.CallsStartingWith("SetStatusText");
  ASSERT_EQ(status.size(), 12u);
  EXPECT_EQ(status[2], "SetStatusText  変換中... (3/12)  a.jpg");
  EXPECT_EQ(f.Host.CallsStartingWith("SetProgressRange"), Calls{"SetProgressRange 1..12"});
}

// The failure path: the error ends the run at once and reaches the caller; the controls
// come back; no notice, no copy, no page opening; status and progress stay as they were.
void ExpectFailedRunEnd(const TRunFixture &f) {
  // Being last also shows that nothing is told to the host after the controls are back.
  EXPECT_EQ(f.Host.Calls.back(), "EnableControls");
  EXPECT_TRUE(f.Host.CallsStartingWith("ShowClosingNotice").empty());
  EXPECT_TRUE(f.Host.CallsStartingWith("CopyProgress").empty());
  EXPECT_TRUE(f.Host.CallsStartingWith("OpenPage").empty());
  EXPECT_FALSE(f.Host.Called("SetProgressPosition 0"));
}

// The thumbnail folder is made after DisableControls and before SetProgressRange, so the log of
// this failure has just three calls. The blocking file is left in place.
TEST(GenerationRun, ThumbnailFolderBlockedByAFile) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  test::WriteBytes(f.Out / "thumbnail", "");
  EXPECT_EQ(f.RunError(), "フォルダ " + f.Out / "thumbnail" + " を作成できません (File exists)");
  EXPECT_EQ(f.Host.Calls, (Calls{"ShowThumbnailPage", "DisableControls", "EnableControls"}));
  EXPECT_EQ(test::ListTree(f.Out.Path()), std::set<std::string>{"thumbnail"});
}

// The tree shows the order of the steps: the thumbnail folder is already there when the copy
// folder fails, and thumbnail.htm is not yet.
TEST(GenerationRun, CopyFolderBlockedByAFile) {
  TRunFixture f;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  test::WriteBytes(f.Out / "picture", "");
  EXPECT_EQ(f.RunError(), "フォルダ " + f.Out / "picture" + " を作成できません (File exists)");
  ExpectFailedRunEnd(f);
  EXPECT_EQ(test::ListTree(f.Out.Path()), (std::set<std::string>{"picture", "thumbnail/"}));
}

TEST(GenerationRun, ErrorMidRunLeavesNoPartialPage) {
  TRunFixture f;
  f.Settings.PageKind = pkWeb;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  // The host's own callback throws, at its second call, which is after the work on the entries has
  // begun. The run has to let the exception through and still clean up.
  f.Host.OnProcessEvents = [](int call) {
    if (call == 2) throw EUserError("ディスクがいっぱいです");
  };
  EXPECT_EQ(f.RunError(), "ディスクがいっぱいです");
  ExpectFailedRunEnd(f);
  // EnableControls follows directly on the call that threw: no further entry is begun.
  EXPECT_EQ(f.Host.Calls[f.Host.Calls.size() - 2], "ProcessPendingEvents");
  // The unfinished page is discarded, not left ending mid-table, and so are the thumbnails
  // made before the error: none of them took a place.
  EXPECT_FALSE(std::filesystem::exists(f.Out / "thumbnail.htm"));
  // The two folders made at the start stay, but empty.
  EXPECT_EQ(test::ListTree(f.Out.Path()), (std::set<std::string>{"picture/", "thumbnail/"}));
}

// The page is created before the copying and before autorun.inf, so neither of these happens when
// it fails.
TEST(GenerationRun, PageThatCannotBeCreatedEndsTheRun) {
  TRunFixture f;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  std::filesystem::create_directory(f.Out / "thumbnail.htm"); // a folder in the page's place
  // The path and what the system said, never a bare error number.
  EXPECT_EQ(f.RunError(), "ファイル " + f.Out / "thumbnail.htm" + " を作成できません (Is a directory)");
  ExpectFailedRunEnd(f);
  EXPECT_FALSE(std::filesystem::exists(f.Out / "autorun.inf"));
}

// autorun.inf is written after the copies, so three CopyProgress calls are in the log.
// ExpectFailedRunEnd requires that there be none and cannot be used here; its other checks on the
// calls are made one by one.
TEST(GenerationRun, AutorunFailureAfterTheCopy) {
  TRunFixture f;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  std::filesystem::create_directory(f.Out / "autorun.inf");
  EXPECT_EQ(f.RunError(), "ファイル " + f.Out / "autorun.inf" + " を作成できません (Is a directory)");
  EXPECT_EQ(f.Host.Calls.back(), "EnableControls");
  EXPECT_EQ(f.Host.CallsStartingWith("CopyProgress").size(), 3u);
  EXPECT_TRUE(f.Host.CallsStartingWith("OpenPage").empty());
  EXPECT_TRUE(f.Host.CallsStartingWith("ShowClosingNotice").empty());
}

// The first run fills the folder; then two files are altered to tell replaced from kept. The log
// is cleared so that it holds the second run alone. The answer raNo covers one file, so the
// question comes again for each of the three copies, whereas autorun.inf is replaced without
// asking.
TEST(GenerationRun, SecondRunReplacesOutputAndAsksAboutCopies) {
  TRunFixture f;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  f.Run();
  test::WriteBytes(f.Out / "autorun.inf", "stale");
  test::WriteBytes(f.Out / "picture/b.jpg", "kept");
  f.Host.Calls.clear();
  f.Host.ReplaceAnswer = raNo;
  f.Run();
  EXPECT_EQ(f.Host.CallsStartingWith("AskReplace"),
            (Calls{"AskReplace " + f.Out / "picture/a.jpg", "AskReplace " + f.Out / "picture/b.jpg",
                   "AskReplace " + f.Out / "picture/c.jpg"}));
  EXPECT_EQ(test::ReadBytes(f.Out / "picture/b.jpg"), "kept");
  EXPECT_EQ(test::ReadBytes(f.Out / "autorun.inf"),
            "[autorun]\r\nopen=rundll32.exe url.dll,FileProtocolHandler thumbnail.htm\r\n");
}

} // namespace
} // namespace lorvane
