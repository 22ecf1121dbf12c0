/*
 * Checks the pieces a run uses to lay out its output: names derived from the source folder, paths,
 * subfolders, autorun.inf and the copying of the originals. The file system tests work on real
 * temporary folders and compare names, bytes and complete error texts. Errors that end an
 * operation are caught as text by ErrorOf, while the copying tells its progress, questions and
 * failures to a handler, which a recorder here turns into one list of events. The copy tests share
 * a fixture with four source files and a target folder that already exists.
 */
#include "OutputLayout.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UserError.h"

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// Turns the outcome into a string, so that a test compares it with the full message in one line.
// Success gives "(no error)", which makes a missing failure readable in the output. Exceptions of
// other types are not caught and fail the test by themselves.
std::string ErrorOf(const std::function<void()> &action) {
  try {
    action();
  } catch (const EUserError &e) {
    return e.what();
  }
  return "(no error)";
}

TEST(FolderBaseName, LastComponentWithoutItsLastDot) {
  for (auto [folder, base] :
       {std::pair{"/photos/Trip", "Trip"}, std::pair{"/p/2004.05.Trip", "2004.05"},
        std::pair{"/p/trip.2004", "trip"}, std::pair{"/p/2003.05 Kyoto", "2003"}, std::pair{"/", ""},
        std::pair{"", ""}, std::pair{"/p/.hidden", ""}, std::pair{"Trip", "Trip"}})
    EXPECT_EQ(FolderBaseName(folder), base) << folder;
}

TEST(FolderBaseName, FolderNameOptions) {
  TAlbumSettings s;
  s.FolderToHTMLName = s.FolderToThumbName = s.FolderToOriginalName = true;
  ApplyFolderNameOptions(s, "/photos/Trip");
  EXPECT_EQ(s.IndexName, "Trip");
  EXPECT_EQ(s.ThumbFolderName, "Trip");
  EXPECT_EQ(s.OriginalFolderName, "_Trip");
  EXPECT_EQ(s.Title, ""); // FolderToTitle off
  s.FolderToTitle = true;
  // The root folder gives an empty base name, so the title becomes empty and the copy folder is
  // left with the underscore alone.
  ApplyFolderNameOptions(s, "/");
  EXPECT_EQ(s.Title, "");
  EXPECT_EQ(s.OriginalFolderName, "_");
}

// A slash at the end of the output folder is not doubled: /out/ and /out lead to the same kind of
// path. The names thumbnail and picture are the defaults of the settings, as the test sets just
// the page's name and extension.
TEST(OutputLayout, Paths) {
  TAlbumSettings s;
  s.IndexName = "index";
  s.IndexExt = "html";
  EXPECT_EQ(PagePath("/out", s), "/out/index.html");
  EXPECT_EQ(ThumbFolderPath("/out/", s), "/out/thumbnail");
  EXPECT_EQ(OriginalFolderPath("/out", s), "/out/picture");
  EXPECT_EQ(AutorunPath("/out"), "/out/autorun.inf");
}

// Goes through all twelve combinations, of which two are true: web and CD-ROM, each with both page
// and copy on. The values streamed at the end tell which combination failed.
TEST(OutputLayout, CopiesOriginalsOnlyForWebAndCdromPagesWithCopyOn) {
  TAlbumSettings s;
  for (TPageKind kind : {pkWeb, pkLocal, pkCDROM})
    for (bool html : {false, true})
      for (bool copy : {false, true}) {
        s.PageKind = kind, s.MakeHTML = html, s.CopyOriginals = copy;
        EXPECT_EQ(CopiesOriginals(s), html && copy && kind != pkLocal) << kind << html << copy;
      }
}

// The second call meets a folder with a file in it and has to accept it as it is; the file's
// content shows that the folder was not emptied or made anew.
TEST(EnsureOutputSubfolder, MakesAMissingFolderAndReusesAnExistingOne) {
  TTempFolder out;
  EnsureOutputSubfolder(out / "thumbnail");
  EXPECT_TRUE(std::filesystem::is_directory(out / "thumbnail"));
  WriteBytes(out / "thumbnail/old.jpg", "old");
  EnsureOutputSubfolder(out / "thumbnail");
  EXPECT_EQ(ReadBytes(out / "thumbnail/old.jpg"), "old");
}

// An existing folder is accepted, but an existing file of that name is an error, so finding that
// the name is taken is not enough to call it a success. The file in the way keeps its content.
TEST(EnsureOutputSubfolder, FailsWhenTheFolderCannotBeMade) {
  TTempFolder out;
  WriteBytes(out / "thumbnail", "a file in the way");
  EXPECT_EQ(ErrorOf([&] { EnsureOutputSubfolder(out / "thumbnail"); }),
            "フォルダ " + out / "thumbnail" + " を作成できません (File exists)");
  EXPECT_EQ(ReadBytes(out / "thumbnail"), "a file in the way");
  // One level only: the parent must exist.
  EXPECT_EQ(ErrorOf([&] { EnsureOutputSubfolder(out / "missing/thumbnail"); }),
            "フォルダ " + out / "missing/thumbnail" + " を作成できません (No such file or directory)");
  EXPECT_FALSE(std::filesystem::exists(out / "missing"));
}

// The old file is 5000 bytes, far longer than the new text. If it were overwritten without being
// cut, the rest of the x characters would remain behind the last line.
TEST(WriteAutorunFile, ExactBytesReplacingAnOldFile) {
  TTempFolder out;
  WriteBytes(out / "autorun.inf", std::string(5000, 'x'));
  WriteAutorunFile(out.Path(), "thumbnail", "htm");
  EXPECT_EQ(ReadBytes(out / "autorun.inf"),
            "[autorun]\r\nopen=rundll32.exe url.dll,FileProtocolHandler thumbnail.htm\r\n");
}

// The name comes in as UTF-8, six bytes for 旅行, and is written as four bytes of CP932. The dot
// after \x73 is no hex digit, so the escape ends there and the literal needs no split.
TEST(WriteAutorunFile, NamesInCp932) {
  TTempFolder out;
  WriteAutorunFile(out.Path(), "旅行", "html");
  EXPECT_EQ(ReadBytes(out / "autorun.inf"),
            "[autorun]\r\nopen=rundll32.exe url.dll,FileProtocolHandler \x97\xB7\x8D\x73.html\r\n");
}

// A folder in the file's place makes the opening fail whatever rights the test runs with. The
// message gives the full path and the system's reason.
TEST(WriteAutorunFile, FailureNamesTheFile) {
  TTempFolder out;
  std::filesystem::create_directory(out / "autorun.inf");
  EXPECT_EQ(ErrorOf([&] { WriteAutorunFile(out.Path(), "thumbnail", "htm"); }),
            "ファイル " + out.Path() + "/autorun.inf を作成できません (Is a directory)");
}

// Records what the copy asked and reported, answering with a fixed reply.
struct TCopyRecorder : TCopyHandler {
  TReplaceAnswer Answer = raYes;
  // Questions, progress and failures go into one list, so a test sees their order among each other
  // and not just that they happened.
  std::vector<std::string> Events;
  TReplaceAnswer AskReplace(const std::string &targetPath) override {
    Events.push_back("ask " + targetPath);
    return Answer;
  }
  void CopyProgress(int index, int count, const std::string &fileName) override {
    Events.push_back("copy " + std::to_string(index) + "/" + std::to_string(count) + " " + fileName);
  }
  // Recorded like the other events and not thrown, so the copying can go on to the next file.
  void ReportCopyFailure(const std::string &text) override { Events.push_back("fail " + text); }
};

// The entries stand in another order than that of the alphabet, so copying by sorted name would
// show. The content "new " plus the name tells a fresh copy from the "old " files that
// CopyReplaceTest puts in the target.
struct TCopyFixture {
  TTempFolder Source, Out;
  std::vector<TListEntry> Entries{{"c.jpg", true}, {"skip.jpg", false}, {"a.jpg", true}, {"b.jpg", true}};
  TCopyFixture() {
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "skip.jpg"})
      WriteBytes(Source / name, std::string("new ") + name);
    // CopySourceImages is handed a target folder that is already there, as the tests of the
    // copying do not cover making it.
    std::filesystem::create_directory(Out / "picture");
  }
};

// skip.jpg is left out of the count as well as of the copying: three of four entries are selected,
// so the progress runs from 1/3 to 3/3.
TEST(CopySourceImages, CopiesTheSelectedEntriesInListOrder) {
  TCopyFixture f;
  TCopyRecorder handler;
  CopySourceImages(f.Entries, f.Source.Path(), f.Out / "picture", handler);
  EXPECT_EQ(handler.Events, (std::vector<std::string>{"copy 1/3 c.jpg", "copy 2/3 a.jpg", "copy 3/3 b.jpg"}));
  EXPECT_EQ(test::ListTree(f.Out.Path()),
            (std::set<std::string>{"picture/", "picture/a.jpg", "picture/b.jpg", "picture/c.jpg"}));
  EXPECT_EQ(ReadBytes(f.Out / "picture/a.jpg"), "new a.jpg");
}

struct TReplaceCase {
  TReplaceAnswer Answer;
  std::vector<std::string> Events; // "<out>" stands for the original-copy folder
  const char *A, *B, *C;           // contents afterwards
};
// Readable, stable test names.
void PrintTo(const TReplaceCase &c, std::ostream *os) {
  // Indexed by the value of the answer, so the names have to stand in the order of the enumerators
  // of TReplaceAnswer and grow with them.
  static const char *const names[] = {"Yes", "YesToAll", "No", "Cancel"};
  *os << names[c.Answer];
}

class CopyReplaceTest : public ::testing::TestWithParam<TReplaceCase> {};

// Old files are laid down for a.jpg and b.jpg but not for c.jpg, so c.jpg is copied without a
// question under every answer.
TEST_P(CopyReplaceTest, AsksBeforeReplacing) {
  TCopyFixture f;
  for (const char *name : {"a.jpg", "b.jpg"})
    WriteBytes(f.Out / ("picture/" + std::string(name)), std::string("old ") + name);
  TCopyRecorder handler;
  handler.Answer = GetParam().Answer;
  CopySourceImages(f.Entries, f.Source.Path(), f.Out / "picture", handler);
  std::vector<std::string> expected;
  for (std::string e : GetParam().Events) {
    if (auto at = e.find("<out>"); at != std::string::npos) e.replace(at, 5, f.Out / "picture");
    expected.push_back(e);
  }
  EXPECT_EQ(handler.Events, expected);
  EXPECT_EQ(ReadBytes(f.Out / "picture/a.jpg"), GetParam().A);
  EXPECT_EQ(ReadBytes(f.Out / "picture/b.jpg"), GetParam().B);
  if (*GetParam().C)
    EXPECT_EQ(ReadBytes(f.Out / "picture/c.jpg"), GetParam().C);
  else
    EXPECT_FALSE(std::filesystem::exists(f.Out / "picture/c.jpg"));
}

// The progress of a file is reported before the question about it. Yes and No hold for one file,
// so b.jpg is asked about again. YesToAll asks once, at a.jpg, and then replaces b.jpg silently.
// Cancel ends the copying at a.jpg: b.jpg is not even reported, while c.jpg, copied before, stays.
INSTANTIATE_TEST_SUITE_P(
    Answers, CopyReplaceTest,
    ::testing::Values(TReplaceCase{raYes,
                                   {"copy 1/3 c.jpg", "copy 2/3 a.jpg", "ask <out>/a.jpg", "copy 3/3 b.jpg",
                                    "ask <out>/b.jpg"},
                                   "new a.jpg",
                                   "new b.jpg",
                                   "new c.jpg"},
                      TReplaceCase{raNo,
                                   {"copy 1/3 c.jpg", "copy 2/3 a.jpg", "ask <out>/a.jpg", "copy 3/3 b.jpg",
                                    "ask <out>/b.jpg"},
                                   "old a.jpg",
                                   "old b.jpg",
                                   "new c.jpg"},
                      TReplaceCase{raYesToAll,
                                   {"copy 1/3 c.jpg", "copy 2/3 a.jpg", "ask <out>/a.jpg", "copy 3/3 b.jpg"},
                                   "new a.jpg",
                                   "new b.jpg",
                                   "new c.jpg"},
                      TReplaceCase{raCancel,
                                   {"copy 1/3 c.jpg", "copy 2/3 a.jpg", "ask <out>/a.jpg"},
                                   "old a.jpg",
                                   "old b.jpg",
                                   "new c.jpg"}));

// With nothing selected the handler is not called at all, and the target folder stays empty.
TEST(CopySourceImages, NothingSelectedCopiesNothing) {
  TCopyFixture f;
  TCopyRecorder handler;
  CopySourceImages({{"a.jpg", false}}, f.Source.Path(), f.Out / "picture", handler);
  EXPECT_TRUE(handler.Events.empty());
  EXPECT_EQ(test::ListTree(f.Out.Path()), std::set<std::string>{"picture/"});
}

// The missing file still takes its place in the progress: the three events are its progress, its
// failure and the progress of a.jpg.
TEST(CopySourceImages, AMissingSourceIsReportedAndTheRestCopied) {
  TCopyFixture f;
  TCopyRecorder handler;
  CopySourceImages({{"gone.jpg", true}, {"a.jpg", true}}, f.Source.Path(), f.Out / "picture", handler);
  // ASSERT ends the test on a wrong size, so the index below does not reach past the end of the
  // list.
  ASSERT_EQ(handler.Events.size(), 3u);
  EXPECT_EQ(handler.Events[1],
            "fail ファイル " + f.Source / "gone.jpg" + " をコピーできません (No such file or directory)");
  EXPECT_EQ(ReadBytes(f.Out / "picture/a.jpg"), "new a.jpg");
}

} // namespace
} // namespace lorvane
