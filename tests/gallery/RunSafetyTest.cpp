// A run never destroys what it does not own: sources, files behind links, another run's
// output, the earlier page; and it reports every image it left out.
#include "RunHost.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "FolderLock.h"
#include "OutputLayout.h"
#include "RunFixture.h"
#include "RunTexts.h"
#include "StopRequest.h"
#include "TempFiles.h"
#include "UserError.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TRunFixture;
using test::WriteBytes;

// Every file of the folder with its bytes, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const std::string &folder) {
  // ListTree ends folder names with a slash, so a folder is recorded as "/" and never opened for
  // reading. It also leaves out the update state file, so two snapshots can be equal although that
  // file changed.
  std::map<std::string, std::string> files;
  for (const std::string &path : test::ListTree(folder))
    files[path] = path.back() == '/' ? "/" : ReadBytes(folder + "/" + path);
  return files;
}

// One way of making an output path fall on a source file. Set changes a fresh fixture before the
// run, and Target is the path the error message has to name.
struct TClash {
  const char *Name;
  std::function<void(TRunFixture &)> Set;
  std::string Target; // relative to the source folder
};

const TClash Clashes[] = {
    {"page named like a source",
     [](TRunFixture &f) {
       // Name and extension join to "a.jpg", which is the page's path and also a selected photo
       // when both folders are one.
       f.Settings.IndexName = "a";
       f.Settings.IndexExt = "jpg";
     },
     "a.jpg"},
    {"empty thumbnail folder name", [](TRunFixture &f) { f.Settings.ThumbFolderName = ""; }, "a.jpg"},
    {"empty copy folder name",
     [](TRunFixture &f) {
       // Copying has to be on here, since the copy folder's name is not checked in a run without
       // copies. With an empty name the copy of a.jpg lands on a.jpg itself.
       f.Settings.CopyOriginals = true;
       f.Settings.OriginalFolderName = "";
     },
     "a.jpg"},
    {"autorun.inf among the sources",
     [](TRunFixture &f) {
       // The CD-ROM kind is the one that brings an autorun.inf into the output folder, beside the
       // page.
       f.Settings.PageKind = pkCDROM;
       f.Settings.CopyOriginals = true;
       WriteBytes(f.Source / "autorun.inf", "the user's");
       // Being in the folder is not enough for this case: the entry makes the file one of the
       // run's selected sources.
       f.Entries.push_back({"autorun.inf", true});
     },
     "autorun.inf"},
};

TEST(RunSafety, RefusesBeforeWritingOverASelectedSource) {
  for (const TClash &clash : Clashes) {
    SCOPED_TRACE(clash.Name);
    // Each case gets its own fixture, so settings and files of one clash cannot cause the refusal
    // expected of the next.
    TRunFixture f;
    clash.Set(f);
    // Taken after Set, because a case may itself add a file to the source folder.
    const auto before = Snapshot(f.Source.Path());
    // The output folder is the source folder, reached through a link to show that the
    // check compares files, not path texts.
    fs::create_directory_symlink(f.Source.Path(), f.Out / "same");
    // The link's path is kept as it is, since the message is expected to spell the target through
    // it, as in out + "/a.jpg", and not through the resolved source folder.
    const std::string out = f.Out / "same";
    std::string error;
    try {
      RunGeneration(f.Entries, f.Source.Path(), out, f.Settings, f.Host, 1);
    } catch (const EUserError &e) {
      error = e.what();
    }
    // The text stays empty when nothing is thrown, so a run that goes ahead fails here too.
    EXPECT_EQ(error, OutputOnSourceText(out + "/" + clash.Target));
    EXPECT_EQ(Snapshot(f.Source.Path()), before);
    // The refusal comes after the thumbnail page is shown and before any other call to the host. A
    // check moved later in the run would add calls to this list.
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
  // An empty folder joined with "/thumbnail" would be a path at the root of the file system, so
  // this looks for a folder made there by mistake.
  EXPECT_FALSE(fs::exists("/thumbnail"));
}

TEST(RunSafety, LinksInPlaceOfOutputFilesAreReplacedNotFollowed) {
  TRunFixture f;
  // The CD-ROM kind and copying together make the run write all four paths that are links below:
  // the page, autorun.inf, a thumbnail and a copy.
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  test::TTempFolder elsewhere;
  WriteBytes(elsewhere / "victim", "keep me");
  fs::create_symlink(elsewhere / "victim", f.Out / "thumbnail.htm");
  fs::create_symlink(elsewhere / "victim", f.Out / "autorun.inf");
  fs::create_directory(f.Out / "thumbnail");
  // The target does not exist. Opening this link for writing would create it, so its absence after
  // the run shows that the link was not followed, as the unchanged bytes do for the victim.
  fs::create_symlink(elsewhere / "dangling", f.Out / "thumbnail/a.jpg");
  fs::create_directory(f.Out / "picture");
  fs::create_symlink(elsewhere / "victim", f.Out / "picture/b.jpg");
  // Answers yes when the host is asked about replacing, so that the run does not keep what already
  // stands at picture/b.jpg.
  f.Host.ReplaceAnswer = raYes;
  f.Run();
  EXPECT_EQ(ReadBytes(elsewhere / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(elsewhere / "dangling"));
  for (const char *name : {"thumbnail.htm", "autorun.inf", "thumbnail/a.jpg", "picture/b.jpg"}) {
    SCOPED_TRACE(name);
    // symlink_status looks at the link itself. Plain is_regular_file on the path would follow a
    // link left in place to the victim and pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.Out / name)));
  }
  EXPECT_EQ(ReadBytes(f.Out / "picture/b.jpg"), ReadBytes(f.Source / "b.jpg"));
  EXPECT_EQ(TRunFixture::JpegSize(f.Out / "thumbnail/a.jpg"), "40x30");
}

// Folders are treated unlike files: a link in place of an output file is replaced, but a link in
// place of an output folder is kept and written through, so an album can keep its images
// elsewhere.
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
  // The first run gives the folder a page and images, so the snapshot has something the refused
  // run could have damaged.
  f.Run();
  const auto before = Snapshot(f.Out.Path());
  {
    // The lock is held to the end of this block. It has to keep out a run of the same process too,
    // since the run below is started from this very test.
    TFolderLock other; // another run, here or in another process, writing into the folder
    ASSERT_EQ(other.TryLock(f.Out.Path()), TFolderLock::lsHeld);
    // Drops the first run's calls, so that the list compared below belongs to the refused run
    // alone.
    f.Host.Calls.clear();
    f.Settings.Title = "Other";
    EXPECT_EQ(f.RunError(), OutputFolderBusyText(f.Out.Path()));
    EXPECT_EQ(f.Host.Calls, std::vector<std::string>{"ShowThumbnailPage"});
    EXPECT_EQ(Snapshot(f.Out.Path()), before);
  }
  // Released with its holder: the next run goes ahead.
  EXPECT_EQ(f.RunError(), "(no error)");
  // The title was changed before the refusal, so finding it now shows that this later run wrote
  // the page.
  EXPECT_NE(f.Page().find("Other"), std::string::npos);
}

TEST(RunSafety, FailedRunLeavesTheEarlierPageAndNoTemporaryFile) {
  TRunFixture f;
  f.Run();
  const std::string earlier = f.Page();
  f.Settings.Title = "Second";
  // The host's event call comes after each photo, so throwing at call 2 stops the run with two of
  // the three photos handled and the page not yet replaced.
  f.Host.OnProcessEvents = [](int call) {
    if (call == 2) throw EUserError("ディスクがいっぱいです");
  };
  EXPECT_EQ(f.RunError(), "ディスクがいっぱいです");
  EXPECT_EQ(f.Page(), earlier);
  // The full list also catches temporary files under whatever name. The copies are in it without
  // CopyOriginals being set here, because the fixture's own settings already lead to them.
  EXPECT_EQ(
      test::ListTree(f.Out.Path()),
      (std::set<std::string>{"picture/", "picture/a.jpg", "picture/b.jpg", "picture/c.jpg", "thumbnail/",
                             "thumbnail/a.jpg", "thumbnail/b.jpg", "thumbnail/c.jpg", "thumbnail.htm"}));
}

// Every photo spoilt since the earlier run: nothing could be made, and nothing of the earlier
// album is replaced by an empty page.
TEST(RunSafety, ARunThatMakesNoItemLeavesTheEarlierAlbumAsItWas) {
  for (const TPageStyle style : {psTable, psGallery}) {
    SCOPED_TRACE(style == psTable ? "table" : "gallery");
    TRunFixture f;
    f.Settings.PageStyle = style;
    f.Run();
    const auto before = Snapshot(f.Out.Path());
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
      WriteBytes(f.Source / name, "not a picture any more");
    const TRunSummary summary = f.Run();
    EXPECT_EQ(summary.Made + summary.Reused, 0);
    EXPECT_EQ(Snapshot(f.Out.Path()), before);
  }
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
  // Stays 0 unless ERunStopped is caught, so a run that ignores the request fails the comparison
  // with SIGTERM.
  int signal = 0;
  try {
    f.Run();
  } catch (const ERunStopped &stopped) {
    signal = stopped.Signal;
  }
  // The request belongs to the process and not to the run. Left standing, it would stop the runs
  // of later tests, so it is cleared before anything is checked.
  ClearStopRequest();
  EXPECT_EQ(signal, SIGTERM);
  // The controls are given back even when the run is left by an exception, and after every other
  // host call.
  EXPECT_EQ(f.Host.Calls.back(), "EnableControls");
  EXPECT_EQ(f.Page(), earlier);
  for (const std::string &path : test::ListTree(f.Out.Path()))
    EXPECT_EQ(path.find(".lorvane-"), std::string::npos) << path;
}

// The name of a temporary file a writer makes in the folder, left behind as a killed run would.
std::string Leftover(const std::string &folder) {
  std::string temp;
  const int fd = CreateTempBeside(folder + "/x", temp);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be used
  // in a function that returns a string.
  EXPECT_GE(fd, 0);
  ::close(fd);
  WriteBytes(temp, "half written");
  return fs::path(temp).filename().string();
}

TEST(RunSafety, LeftoversOfAKilledRunAreRemovedAndNothingElse) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  fs::create_directory(f.Out / "thumbnail");
  fs::create_directory(f.Out / "picture");
  // One leftover goes into each folder this run writes to, as the clean-up has to look into all
  // three.
  Leftover(f.Out.Path());
  Leftover(f.Out / "thumbnail");
  Leftover(f.Out / "picture");
  // Names a person may have chosen, look-alikes and the forms earlier versions wrote included.
  for (const char *mine : {"notes.tmp", ".hidden", ".notes.lorvane-ABCDEF", ".lorvane-0123456789abcdef",
                           "thumbnail/.a.jpg.lorvane-xYz789", "thumbnail/a.jpg.4242.7.tmp",
                           "picture/.b.jpg.copy-Qw3rTy", "picture/x.jpg.1.tmp.old"})
    WriteBytes(f.Out / mine, "the user's");
  f.Run();
  // All eight of the user's names are in the expected list and none of the three leftovers, so a
  // pattern that is too wide fails here as surely as one that is too narrow.
  EXPECT_EQ(test::ListTree(f.Out.Path()),
            (std::set<std::string>{
                ".hidden", ".lorvane-0123456789abcdef", ".notes.lorvane-ABCDEF", "notes.tmp", "picture/",
                "picture/.b.jpg.copy-Qw3rTy", "picture/a.jpg", "picture/b.jpg", "picture/c.jpg",
                "picture/x.jpg.1.tmp.old", "thumbnail/", "thumbnail/.a.jpg.lorvane-xYz789", "thumbnail/a.jpg",
                "thumbnail/a.jpg.4242.7.tmp", "thumbnail/b.jpg", "thumbnail/c.jpg", "thumbnail.htm"}));
  EXPECT_EQ(ReadBytes(f.Out / ".notes.lorvane-ABCDEF"), "the user's");
}

// A table-style run without copies still tidies the folders a gallery-style run or a run
// with copies writes: a killed one may have left its temporary files there.
TEST(RunSafety, LeftoversAreRemovedFromEveryFolderWhateverTheStyle) {
  TRunFixture f;
  f.Settings.PageStyle = psTable;
  f.Settings.PageKind = pkLocal; // no copies
  // create_directories makes missing parents and accepts folders that exist, so the order of this
  // list does not matter.
  for (const char *folder : {"thumbnail", "thumbnail/2x", "thumbnail/display", "picture"})
    fs::create_directories(f.Out / folder);
  for (const char *folder : {"thumbnail/2x", "thumbnail/display", "picture"})
    Leftover(f.Out / folder);
  // A finished image in a folder this style does not use. The clean-up goes by temporary names, so
  // it has to stay.
  WriteBytes(f.Out / "thumbnail/display/a.jpg", "an earlier display image");
  f.Run();
  // The folders emptied by the clean-up remain: it removes files, not folders.
  EXPECT_EQ(test::ListTree(f.Out.Path()),
            (std::set<std::string>{"picture/", "thumbnail/", "thumbnail/2x/", "thumbnail/display/",
                                   "thumbnail/display/a.jpg", "thumbnail/a.jpg", "thumbnail/b.jpg",
                                   "thumbnail/c.jpg", "thumbnail.htm"}));
}

// Two of the output's folders that are one: the files of one kind would replace the other's.
struct TSharedFolderCase {
  const char *Label;
  std::function<void(TRunFixture &)> Set;
  // The order matters, as the message is compared whole: the thumbnail folder comes before the 2x
  // folder, and the copy folder comes last.
  const char *First, *Second; // as the message names them, under the output folder
};

const TSharedFolderCase SharedFolders[] = {
    {"copies into the thumbnail folder", [](TRunFixture &f) { f.Settings.OriginalFolderName = "thumbnail"; },
     "thumbnail", "thumbnail"},
    {"copy folder a link to the thumbnail folder",
     [](TRunFixture &f) {
       // The test has already made a real folder of this name, and a link cannot be created over
       // it.
       fs::remove(f.Out / "picture");
       // A relative target is resolved from the folder holding the link, so "thumbnail" means the
       // one beside it. In the same way "../picture" and "." in the cases below start from the
       // thumbnail folder.
       fs::create_directory_symlink("thumbnail", f.Out / "picture");
     },
     "thumbnail", "picture"},
    {"display folder a link to the copy folder",
     [](TRunFixture &f) {
       // The display and 2x folders belong to the gallery style, so the clash needs that style to
       // arise.
       f.Settings.PageStyle = psGallery;
       fs::create_directory_symlink("../picture", f.Out / "thumbnail/display");
     },
     "thumbnail/display", "picture"},
    {"2x folder a link to the thumbnail folder",
     [](TRunFixture &f) {
       f.Settings.PageStyle = psGallery;
       fs::create_directory_symlink(".", f.Out / "thumbnail/2x");
     },
     "thumbnail", "thumbnail/2x"},
};

TEST(RunSafety, OutputFoldersThatAreOneAreRefusedBeforeWriting) {
  for (const TSharedFolderCase &c : SharedFolders) {
    SCOPED_TRACE(c.Label);
    TRunFixture f;
    f.Settings.CopyOriginals = true;
    fs::create_directory(f.Out / "thumbnail");
    fs::create_directory(f.Out / "picture");
    WriteBytes(f.Out / "thumbnail/a.jpg", "an earlier thumbnail");
    c.Set(f);
    // Taken after Set, so that the link a case makes is part of the state to be preserved.
    const auto before = Snapshot(f.Out.Path());
    EXPECT_EQ(f.RunError(), OutputFoldersSameText(f.Out / c.First, f.Out / c.Second));
    EXPECT_EQ(Snapshot(f.Out.Path()), before);
  }
}

// Names of 240 to 255 bytes are legal: the temporary names beside them do not grow with them.
TEST(RunSafety, LongestNamesThroughAWholeRun) {
  TRunFixture f;
  std::string cat; // 80 Japanese characters: 240 bytes
  // Each pass adds one character of three bytes: 80 * 3 = 240. With "abcdef.jpg" the name has 250
  // bytes.
  for (int i = 0; i < 80; ++i)
    cat += "\xE7\x8C\xAB";
  const std::string photo = cat + "abcdef.jpg";               // 250 bytes
  const std::string longest = std::string(251, 'n') + ".jpg"; // 255 bytes
  fs::copy_file(f.Source / "a.jpg", f.Source / photo);
  fs::copy_file(f.Source / "b.jpg", f.Source / longest);
  f.Entries = {{photo, true}, {longest, true}};
  // File systems commonly allow 255 bytes for one name. The page's name uses them all, so a
  // temporary name made by adding to it could not be created.
  f.Settings.IndexName = std::string(251, 'p'); // the page: 255 bytes with ".htm"
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 2);
  EXPECT_EQ(summary.CopiesMade, 2);
  EXPECT_EQ(summary.CopyFailures, 0);
  EXPECT_TRUE(f.Host.CallsStartingWith("ReportCopyFailure").empty());
  EXPECT_EQ(
      test::ListTree(f.Out.Path()),
      (std::set<std::string>{"picture/", "picture/" + photo, "picture/" + longest, "thumbnail/",
                             "thumbnail/" + photo, "thumbnail/" + longest, f.Settings.IndexName + ".htm"}));
  EXPECT_EQ(ReadBytes(f.Out / ("picture/" + photo)), ReadBytes(f.Source / photo));
}

// A page or folder name that leads out of the output folder is refused before anything is
// written; the file it would have replaced stays.
struct TLeavingName {
  const char *Label;
  std::function<void(TAlbumSettings &)> Set;
  // For a page this is the part that leads out: "../victim" is named without its extension, while
  // the extension "htm/x" is named joined to the page name, as "thumbnail.htm/x".
  const char *Name; // in the message
};
// GoogleTest calls this to print the parameter. Without it a failure would show the raw bytes of
// the struct.
void PrintTo(const TLeavingName &c, std::ostream *os) { *os << c.Label; }

class RunLeavingNameTest : public ::testing::TestWithParam<TLeavingName> {};

TEST_P(RunLeavingNameTest, RefusedBeforeWriting) {
  TRunFixture f;
  // The run writes into this inner folder, so a name starting with ".." lands in the fixture's
  // output folder, where the test can see it.
  fs::create_directory(f.Out / "inner");
  WriteBytes(f.Out / "victim.htm", "the user's");
  WriteBytes(f.Out / "inner/thumbnail.htm", "the user's");
  // Covers the parent as well as the inner folder, so a write that escapes shows up just as one
  // that stays inside does.
  const auto before = Snapshot(f.Out.Path());
  TAlbumSettings settings = f.Settings;
  GetParam().Set(settings);
  // Calls RunGeneration itself, since the output folder and the settings differ from the
  // fixture's. The lambda turns the outcome into one text to compare.
  const std::string error = [&] {
    try {
      RunGeneration(f.Entries, f.Source.Path(), f.Out / "inner", settings, f.Host);
    } catch (const EUserError &e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  }();
  EXPECT_EQ(error, NameLeavesOutputFolderText(GetParam().Name));
  // The comparison above uses the program's own text function on both sides, so this makes sure
  // that the text really contains the name.
  EXPECT_NE(error.find(GetParam().Name), std::string::npos);
  EXPECT_EQ(Snapshot(f.Out.Path()), before);
}

// Not every refused name climbs: "." is the output folder itself and "htm/x" would add a level
// below it. The labels become parts of test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, RunLeavingNameTest,
    ::testing::Values(
        TLeavingName{"PageUp", [](TAlbumSettings &s) { s.IndexName = "../victim"; }, "../victim"},
        TLeavingName{"PageExtension", [](TAlbumSettings &s) { s.IndexExt = "htm/x"; }, "thumbnail.htm/x"},
        TLeavingName{"PageDotDot", [](TAlbumSettings &s) { s.IndexName = ".."; }, ".."},
        TLeavingName{"ThumbnailsUp", [](TAlbumSettings &s) { s.ThumbFolderName = ".."; }, ".."},
        TLeavingName{"ThumbnailsHere", [](TAlbumSettings &s) { s.ThumbFolderName = "."; }, "."},
        TLeavingName{"ThumbnailsAbsolute", [](TAlbumSettings &s) { s.ThumbFolderName = "/tmp"; }, "/tmp"},
        TLeavingName{"CopiesUp", [](TAlbumSettings &s) { s.OriginalFolderName = "../x"; }, "../x"}),
    [](const ::testing::TestParamInfo<TLeavingName> &info) { return std::string(info.param.Label); });

TEST(RunSafety, CopyFolderNameCountsOnlyWhenCopying) {
  TRunFixture f;
  f.Settings.PageKind = pkLocal; // no copies
  // With copying this name would lead out of the output folder. Nothing is written under it here,
  // so the run must not be refused.
  f.Settings.OriginalFolderName = "..";
  EXPECT_EQ(f.RunError(), "(no error)");
}

TEST(RunSafety, SourceThatIsNotARegularFileIsSkippedWithoutBlocking) {
  TRunFixture f;
  // Opening a pipe for reading waits until someone opens it for writing. Nobody does, so a run
  // that opened it in the plain way would hang here instead of failing.
  ASSERT_EQ(::mkfifo((f.Source / "pipe.jpg").c_str(), 0600), 0);
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true}, {"pipe.jpg", true}, {"c.jpg", true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 2);
  EXPECT_EQ(summary.Unreadable, 1);
  // No cell and so no copy, which would block if tried.
  EXPECT_EQ(summary.CopiesMade, 2);
  EXPECT_EQ(summary.CopyFailures, 0);
  EXPECT_FALSE(fs::exists(f.Out / "picture/pipe.jpg"));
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
  // Each with why: bad.jpg is text, huge.jpg needs more than the budget.
  problems.Unreadable = {NameWithRefusal("bad.jpg", {TRefusalKind::NotAPicture})};
  ASSERT_EQ(f.Host.CallsStartingWith("ShowRunProblems").size(), 1u);
  const std::string shown = f.Host.CallsStartingWith("ShowRunProblems")[0];
  const size_t at = shown.find_first_of("0123456789", shown.find("huge.jpg ("));
  ASSERT_NE(at, std::string::npos) << shown;
  const uint64_t needMiB = std::stoull(shown.substr(at));
  EXPECT_GT(needMiB, 64u);
  problems.TooLarge = {NameWithRefusal("huge.jpg", TReadRefusal::OverBudget(needMiB << 20, 64 << 20))};
  problems.Unsaved = {"b.jpg"};
  const std::vector<std::string> tail(f.Host.Calls.end() - 3, f.Host.Calls.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"ShowClosingNotice " + ClosingNoticeText(1, true,
                                                                               {"edge.jpg (40\xC3\x97"
                                                                                "60)"}),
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
  // Blocks the copy of b.jpg with a folder that is not empty. The run goes on to its end and
  // returns a summary instead of throwing.
  fs::create_directories(f.Out / "picture/b.jpg/blocked");
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.CopyFailures, 1);
  EXPECT_EQ(f.Host.CallsStartingWith("ReportCopyFailure").size(), 1u);
}

} // namespace
} // namespace lorvane
