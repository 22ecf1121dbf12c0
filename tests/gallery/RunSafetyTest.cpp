// A run never destroys what it does not own: sources, files behind links, another run's
// output, the earlier page; and it reports every image it left out.
#include "RunHost.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include "FolderLock.h"
#include "RunFixture.h"
#include "RunTexts.h"
#include "StopRequest.h"
#include "UserError.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TRunFixture;
using test::WriteBytes;

// Every file of the folder with its bytes, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const std::string &folder) {
  std::map<std::string, std::string> files;
  for (const std::string &path : test::ListTree(folder))
    files[path] = path.back() == '/' ? "/" : ReadBytes(folder + "/" + path);
  return files;
}

struct TClash {
  const char *Name;
  std::function<void(TRunFixture &)> Set;
  std::string Target; // relative to the source folder
};

const TClash Clashes[] = {
    {"page named like a source",
     [](TRunFixture &f) {
       f.Settings.IndexName = "a";
       f.Settings.IndexExt = "jpg";
     },
     "a.jpg"},
    {"empty thumbnail folder name", [](TRunFixture &f) { f.Settings.ThumbFolderName = ""; }, "a.jpg"},
    {"empty copy folder name",
     [](TRunFixture &f) {
       f.Settings.CopyOriginals = true;
       f.Settings.OriginalFolderName = "";
     },
     "a.jpg"},
    {"autorun.inf among the sources",
     [](TRunFixture &f) {
       f.Settings.PageKind = pkCDROM;
       f.Settings.CopyOriginals = true;
       WriteBytes(f.Source / "autorun.inf", "the user's");
       f.Entries.push_back({"autorun.inf", true});
     },
     "autorun.inf"},
};

TEST(RunSafety, RefusesBeforeWritingOverASelectedSource) {
  for (const TClash &clash : Clashes) {
    SCOPED_TRACE(clash.Name);
    TRunFixture f;
    clash.Set(f);
    const auto before = Snapshot(f.Source.Path());
    // The output folder is the source folder, reached through a link to show that the
    // check compares files, not path texts.
    fs::create_directory_symlink(f.Source.Path(), f.Out / "same");
    const std::string out = f.Out / "same";
    std::string error;
    try {
      RunGeneration(f.Entries, f.Source.Path(), out, f.Settings, f.Host, 1);
    } catch (const EUserError &e) {
      error = e.what();
    }
    EXPECT_EQ(error, OutputOnSourceText(out + "/" + clash.Target));
    EXPECT_EQ(Snapshot(f.Source.Path()), before);
    EXPECT_EQ(f.Host.Calls, std::vector<std::string>{"ShowThumbnailPage"});
  }
}

TEST(RunSafety, RefusesAnEmptyOutputFolder) {
  TRunFixture f;
  std::string error;
  try {
    RunGeneration(f.Entries, f.Source.Path(), "", f.Settings, f.Host, 1);
  } catch (const EUserError &e) {
    error = e.what();
  }
  EXPECT_EQ(error, NoOutputFolderText());
  EXPECT_FALSE(fs::exists("/thumbnail"));
}

TEST(RunSafety, LinksInPlaceOfOutputFilesAreReplacedNotFollowed) {
  TRunFixture f;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  test::TTempFolder elsewhere;
  WriteBytes(elsewhere / "victim", "keep me");
  fs::create_symlink(elsewhere / "victim", f.Out / "thumbnail.htm");
  fs::create_symlink(elsewhere / "victim", f.Out / "autorun.inf");
  fs::create_directory(f.Out / "thumbnail");
  fs::create_symlink(elsewhere / "dangling", f.Out / "thumbnail/a.jpg");
  fs::create_directory(f.Out / "picture");
  fs::create_symlink(elsewhere / "victim", f.Out / "picture/b.jpg");
  f.Host.ReplaceAnswer = raYes;
  f.Run();
  EXPECT_EQ(ReadBytes(elsewhere / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(elsewhere / "dangling"));
  for (const char *name : {"thumbnail.htm", "autorun.inf", "thumbnail/a.jpg", "picture/b.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.Out / name)));
  }
  EXPECT_EQ(ReadBytes(f.Out / "picture/b.jpg"), ReadBytes(f.Source / "b.jpg"));
  EXPECT_EQ(TRunFixture::JpegSize(f.Out / "thumbnail/a.jpg"), "40x30");
}

TEST(RunSafety, ThumbnailAndCopyFoldersThatAreLinksStayUsable) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  test::TTempFolder thumbs, copies;
  fs::create_directory_symlink(thumbs.Path(), f.Out / "thumbnail");
  fs::create_directory_symlink(copies.Path(), f.Out / "picture");
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 3);
  EXPECT_EQ(test::ListTree(thumbs.Path()), (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_EQ(test::ListTree(copies.Path()), (std::set<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
  EXPECT_TRUE(fs::is_symlink(f.Out / "thumbnail"));
}

TEST(RunSafety, SecondRunIntoALockedFolderIsRefusedAtOnce) {
  TRunFixture f;
  f.Run();
  const auto before = Snapshot(f.Out.Path());
  {
    TFolderLock other; // another run, here or in another process, writing into the folder
    ASSERT_EQ(other.TryLock(f.Out.Path()), TFolderLock::lsHeld);
    f.Host.Calls.clear();
    f.Settings.Title = "Other";
    EXPECT_EQ(f.RunError(), OutputFolderBusyText(f.Out.Path()));
    EXPECT_EQ(f.Host.Calls, std::vector<std::string>{"ShowThumbnailPage"});
    EXPECT_EQ(Snapshot(f.Out.Path()), before);
  }
  // Released with its holder: the next run goes ahead.
  EXPECT_EQ(f.RunError(), "(no error)");
  EXPECT_NE(f.Page().find("Other"), std::string::npos);
}

TEST(RunSafety, FailedRunLeavesTheEarlierPageAndNoTemporaryFile) {
  TRunFixture f;
  f.Run();
  const std::string earlier = f.Page();
  f.Settings.Title = "Second";
  f.Host.OnProcessEvents = [](int call) {
    if (call == 2) throw EUserError("ディスクがいっぱいです");
  };
  EXPECT_EQ(f.RunError(), "ディスクがいっぱいです");
  EXPECT_EQ(f.Page(), earlier);
  EXPECT_EQ(
      test::ListTree(f.Out.Path()),
      (std::set<std::string>{"picture/", "picture/a.jpg", "picture/b.jpg", "picture/c.jpg", "thumbnail/",
                             "thumbnail/a.jpg", "thumbnail/b.jpg", "thumbnail/c.jpg", "thumbnail.htm"}));
}

TEST(RunSafety, StopRequestEndsTheRunCleanly) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  f.Run();
  const std::string earlier = f.Page();
  f.Settings.Title = "Second";
  f.Host.OnProcessEvents = [](int call) {
    if (call == 2) RequestStop(SIGTERM);
  };
  int signal = 0;
  try {
    f.Run();
  } catch (const ERunStopped &stopped) {
    signal = stopped.Signal;
  }
  ClearStopRequest();
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_EQ(f.Host.Calls.back(), "EnableControls");
  EXPECT_EQ(f.Page(), earlier);
  for (const std::string &path : test::ListTree(f.Out.Path()))
    EXPECT_EQ(path.find(".lorvane-"), std::string::npos) << path;
}

TEST(RunSafety, LeftoversOfAKilledRunAreRemovedAndNothingElse) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  fs::create_directory(f.Out / "thumbnail");
  fs::create_directory(f.Out / "picture");
  for (const char *leftover : {".thumbnail.htm.lorvane-Ab12Cd", "thumbnail/.a.jpg.lorvane-xYz789",
                               "thumbnail/a.jpg.4242.7.tmp", "picture/.b.jpg.copy-Qw3rTy"})
    WriteBytes(f.Out / leftover, "half written");
  for (const char *mine : {"notes.tmp", ".hidden", "picture/.b.jpg.copy-short", "picture/x.jpg.1.tmp.old"})
    WriteBytes(f.Out / mine, "the user's");
  f.Run();
  EXPECT_EQ(
      test::ListTree(f.Out.Path()),
      (std::set<std::string>{".hidden", "notes.tmp", "picture/", "picture/.b.jpg.copy-short", "picture/a.jpg",
                             "picture/b.jpg", "picture/c.jpg", "picture/x.jpg.1.tmp.old", "thumbnail/",
                             "thumbnail/a.jpg", "thumbnail/b.jpg", "thumbnail/c.jpg", "thumbnail.htm"}));
}

TEST(RunSafety, SourceThatIsNotARegularFileIsSkippedWithoutBlocking) {
  TRunFixture f;
  ASSERT_EQ(::mkfifo((f.Source / "pipe.jpg").c_str(), 0600), 0);
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true}, {"pipe.jpg", true}, {"c.jpg", true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 2);
  EXPECT_EQ(summary.Unreadable, 1);
  EXPECT_EQ(summary.CopyFailures, 1); // the copy refuses it too, without blocking
  EXPECT_EQ(f.Page().find("pipe.jpg"), std::string::npos);
}

TEST(RunSafety, ImagesLeftOutAreListedInOneBoxAfterTheNotice) {
  TRunFixture f;
  f.DecodeBudget = 64 << 20;
  test::MakeLargeHeaderJpeg(f.Source / "huge.jpg", 16384, 16384, true);
  fs::create_directories(f.Out / "thumbnail/b.jpg/blocked"); // the thumbnail cannot be saved
  f.Entries = {{"a.jpg", true}, {"bad.jpg", true}, {"b.jpg", true}, {"huge.jpg", true}, {"edge.jpg", true}};
  const TRunSummary summary = f.Run();
  TRunProblems problems;
  problems.Unreadable = {"bad.jpg"};
  problems.TooLarge = {"huge.jpg"};
  problems.Unsaved = {"b.jpg"};
  const std::vector<std::string> tail(f.Host.Calls.end() - 3, f.Host.Calls.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"ShowClosingNotice " + ClosingNoticeText(1),
                                      "ShowRunProblems " + RunProblemsText(problems), "EnableControls"}));
  EXPECT_EQ(summary.Made, 1);
  EXPECT_EQ(summary.Unsaved, 1);
  EXPECT_EQ(summary.Unreadable, 2);
  // No cell for a thumbnail that is not there.
  EXPECT_NE(f.Page().find("thumbnail/a.jpg"), std::string::npos);
  EXPECT_EQ(f.Page().find("thumbnail/b.jpg"), std::string::npos);
}

TEST(RunSafety, CopyFailuresAreCounted) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  fs::create_directories(f.Out / "picture/b.jpg/blocked");
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.CopyFailures, 1);
  EXPECT_EQ(f.Host.CallsStartingWith("ReportCopyFailure").size(), 1u);
}

} // namespace
} // namespace lorvane
