// Writing output safely: whole files replaced by rename, links replaced and never followed,
// leftovers of killed writers found by name, one run per folder, sources that would block.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileCopy.h"
#include "FolderLock.h"
#include "OutputFile.h"
#include "StopRequest.h"
#include "TempFiles.h"
#include "UserError.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with its contents by the destructor. Declared first in a
// test, it is destroyed last, after the output files and locks that work inside it.
struct TFolder {
  std::string Path;
  TFolder() {
    std::string pattern = (fs::temp_directory_path() / "lorvane-safety-XXXXXX").string();
    Path = ::mkdtemp(pattern.data());
  }
  ~TFolder() { fs::remove_all(Path); }
  std::string operator/(const std::string &name) const { return Path + "/" + name; }
};

std::string Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void Write(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Hidden names are listed too, so comparing the whole set also shows a temporary file left behind.
// Being a set, it does not depend on the order in which the folder is read.
std::set<std::string> Names(const std::string &folder) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(OutputFile, ReplacesOnlyWhenComplete) {
  TFolder f;
  Write(f / "page.htm", "earlier page");
  {
    // The inner block makes the destructor run before the checks below, which is how an unfinished
    // write is played out.
    TOutputFile file;
    file.Create(f / "page.htm");
    file.Write("half a pa");
    EXPECT_EQ(Read(f / "page.htm"), "earlier page");
    // Dropped without Close: a failing or interrupted run.
  }
  EXPECT_EQ(Read(f / "page.htm"), "earlier page");
  EXPECT_EQ(Names(f.Path), std::set<std::string>{"page.htm"});
  TOutputFile file;
  file.Create(f / "page.htm");
  file.Write("new page");
  file.Close();
  EXPECT_EQ(Read(f / "page.htm"), "new page");
  EXPECT_EQ(Names(f.Path), std::set<std::string>{"page.htm"});
}

TEST(OutputFile, LinkAtTheNameIsReplacedNotFollowed) {
  TFolder f, elsewhere;
  Write(elsewhere / "victim", "keep me");
  fs::create_symlink(elsewhere / "victim", f / "page.htm");
  // A link to nothing: writing through it would create the missing file, which the last check
  // would then see.
  fs::create_symlink(elsewhere / "dangling", f / "autorun.inf");
  for (const char *name : {"page.htm", "autorun.inf"}) {
    TOutputFile file;
    file.Create(f / name);
    file.Write("written");
    file.Close();
    EXPECT_FALSE(fs::is_symlink(f / name)) << name;
    EXPECT_EQ(Read(f / name), "written");
  }
  EXPECT_EQ(Read(elsewhere / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(elsewhere / "dangling"));
}

TEST(OutputFile, FolderAtTheNameCannotBeCreated) {
  TFolder f;
  fs::create_directory(f / "page.htm");
  TOutputFile file;
  EXPECT_FALSE(file.TryCreate(f / "page.htm"));
  // errno is part of the result: TryCreate must leave the reason in it when it returns false.
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Names(f.Path), std::set<std::string>{"page.htm"});
}

// A plain open of a FIFO for writing waits until someone reads, so a mistake here would show as a
// hanging test. lstat then confirms that the same name is still a FIFO and was not replaced by a
// regular file.
TEST(OutputFile, FifoAtTheNameIsNeitherReplacedNorWaitedFor) {
  TFolder f;
  ASSERT_EQ(::mkfifo((f / "page.htm").c_str(), 0600), 0);
  TOutputFile file;
  EXPECT_FALSE(file.TryCreate(f / "page.htm")); // no reader: fails at once
  struct stat st;
  ASSERT_EQ(::lstat((f / "page.htm").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(f.Path), std::set<std::string>{"page.htm"});
}

// The temporary name made for a target in the folder.
std::string TempNameFor(const std::string &target) {
  std::string temp;
  // CreateTempBeside makes the file and returns it open. It is closed and deleted again, so
  // callers get a well-formed name that is free, ready for a folder or link of their own.
  const int fd = CreateTempBeside(target, temp);
  EXPECT_GE(fd, 0) << target;
  ::close(fd);
  ::unlink(temp.c_str());
  return fs::path(temp).filename().string();
}

TEST(TempFiles, OwnNamesOnly) {
  TFolder f;
  // Names made for any target are short and taken as Lorvane's.
  for (const std::string &target :
       {std::string("a.jpg"), std::string(255, 'x'), std::string("\xe7\x8c\xab.jpg")}) {
    // The 255-character target already fills a file name on common file systems, so nothing could
    // be appended to it; the length of 25 has to hold whatever the target is called.
    const std::string name = TempNameFor(f / target);
    EXPECT_EQ(name.size(), 25u) << name;
    EXPECT_TRUE(IsLorvaneTempName(name)) << name;
  }
  const std::string ours = TempNameFor(f / "a.jpg");
  std::string otherCheck = ours;
  // Changes the last character alone, to '0' or, if it was '0' already, to '1', so the name surely
  // differs while its length and prefix stay right.
  otherCheck.back() = otherCheck.back() == '0' ? '1' : '0';
  // The nine characters of the prefix are put back in lower case below, so the name is refused for
  // the case of the rest and not for its prefix.
  std::string upper = ours;
  for (char &c : upper)
    c = char(std::toupper((unsigned char)c));
  // Look-alikes a person may have chosen, and the forms of earlier versions, which a person
  // can type as well.
  for (const std::string &name :
       {otherCheck, upper.replace(0, 9, ".lorvane-"), ours + "x", ours.substr(0, 24), "x" + ours,
        std::string(".notes.lorvane-ABCDEF"), std::string(".a.jpg.lorvane-Ab12Cd"),
        std::string(".lorvane-0123456789abcdef"), std::string(".a.jpg.copy-Qw3rTy"),
        std::string("a.jpg.4242.7.tmp"), std::string("a.jpg")})
    EXPECT_FALSE(IsLorvaneTempName(name)) << name;
}

// Of five things in the folder only the real temporary file may go. The user's two files stay
// because of their names; the folder and the link carry valid temporary names and stay because
// they are not regular files.
TEST(TempFiles, MadeUnderOwnNameAndRemovedWithNothingElse) {
  TFolder f;
  std::string temp;
  const int fd = CreateTempBeside(f / "a.jpg", temp);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(IsLorvaneTempName(fs::path(temp).filename().string())) << temp;
  EXPECT_EQ(fs::path(temp).parent_path(), fs::path(f.Path));
  const std::string other = TempNameFor(f / "b.jpg");
  Write(f / "a.jpg", "the user's");
  Write(f / ".notes.lorvane-ABCDEF", "the user's look-alike");
  fs::create_directory(f / other); // not a file: left alone
  const std::string link = TempNameFor(f / "c.jpg");
  fs::create_symlink(f / "a.jpg", f / link);
  RemoveLorvaneTempFiles(f.Path);
  EXPECT_EQ(Names(f.Path), (std::set<std::string>{"a.jpg", ".notes.lorvane-ABCDEF", other, link}));
}

TEST(FolderLock, OneHolderAtATime) {
  TFolder f;
  // Two objects in one process must exclude each other as well. A lock owned by the process as a
  // whole, such as a classic fcntl lock, would be granted to both.
  TFolderLock first, second;
  EXPECT_EQ(first.TryLock(f.Path), TFolderLock::lsHeld);
  EXPECT_EQ(second.TryLock(f.Path), TFolderLock::lsBusy);
  // Another process sees it held as well.
  const pid_t child = ::fork();
  if (child == 0) {
    TFolderLock other;
    // _Exit skips destructors and exit handlers, so the child neither deletes the parent's folder
    // nor runs the rest of the test program. The answer travels in the exit code.
    std::_Exit(other.TryLock(f.Path) == TFolderLock::lsBusy ? 0 : 1);
  }
  // With -1 WIFEXITED is false, so a failed waitpid cannot pass for a clean exit.
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  first.Release();
  EXPECT_EQ(second.TryLock(f.Path), TFolderLock::lsHeld);
  TFolderLock missing;
  EXPECT_EQ(missing.TryLock(f / "missing"), TFolderLock::lsUnavailable);
}

// Agrees to every replacement and collects the failure texts. OnProgress may stay empty; a test
// sets it to act in the middle of a copy.
class TRecordingCopy : public TCopyHandler {
public:
  std::vector<std::string> Failures;
  std::function<void(int)> OnProgress;
  TReplaceAnswer AskReplace(const std::string &) override { return raYes; }
  void CopyProgress(int index, int, const std::string &) override {
    if (OnProgress) OnProgress(index);
  }
  void ReportCopyFailure(const std::string &text) override { Failures.push_back(text); }
};

TEST(FileCopy, FifoSourceFailsWithoutBlockingAndLinksAreReplaced) {
  TFolder source, target, elsewhere;
  ASSERT_EQ(::mkfifo((source / "pipe.jpg").c_str(), 0600), 0);
  Write(source / "a.jpg", "photo");
  Write(elsewhere / "victim", "keep me");
  fs::create_symlink(elsewhere / "victim", target / "a.jpg");
  TRecordingCopy handler;
  CopyFiles({source / "pipe.jpg", source / "a.jpg"}, target.Path, handler);
  // The pipe is reported once, with EINVAL, and the copy goes on to a.jpg after it.
  EXPECT_EQ(handler.Failures, std::vector<std::string>{CopyFailureText(source / "pipe.jpg", EINVAL)});
  EXPECT_EQ(Read(target / "a.jpg"), "photo");
  EXPECT_FALSE(fs::is_symlink(target / "a.jpg"));
  EXPECT_EQ(Read(elsewhere / "victim"), "keep me");
  EXPECT_EQ(Names(target.Path), std::set<std::string>{"a.jpg"});
}

TEST(FileCopy, StopRequestEndsTheCopy) {
  TFolder source, target;
  for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
    Write(source / name, name);
  TRecordingCopy handler;
  handler.OnProgress = [](int index) {
    // Progress counts files from 1, so the request falls on b.jpg: a.jpg is already in place,
    // b.jpg is abandoned and c.jpg is never reached.
    if (index == 2) RequestStop(SIGINT);
  };
  CopyFiles({source / "a.jpg", source / "b.jpg", source / "c.jpg"}, target.Path, handler);
  // The request is held outside the handler, so it must be cleared or it would reach into later
  // tests.
  ClearStopRequest();
  // The copy under way is dropped with its temporary file; nothing after it starts.
  EXPECT_EQ(Names(target.Path), std::set<std::string>{"a.jpg"});
}

// A sparse source: data at both ends and in the middle, holes between, a hole at the end.
TEST(FileCopy, SparseSourceKeepsItsHoles) {
  TFolder source, target;
  constexpr off_t kSize = 32 << 20;
  const int fd = ::open((source / "sparse.jpg").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  const std::string head = "head", middle(5000, 'm');
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
  ASSERT_EQ(::pwrite(fd, middle.data(), middle.size(), 8 << 20), ssize_t(middle.size()));
  // Extends the file from the end of the middle data to 32 MiB without writing, which makes the
  // hole at the end.
  ASSERT_EQ(::ftruncate(fd, kSize), 0);
  ::close(fd);
  struct stat st;
  ASSERT_EQ(::stat((source / "sparse.jpg").c_str(), &st), 0);
  // st_blocks counts units of 512 bytes. If the source already occupies 16 MiB or more, it has no
  // real holes and the check on the copy would mean nothing.
  if (off_t(st.st_blocks) * 512 >= kSize / 2) GTEST_SKIP() << "this file system keeps no holes";

  TRecordingCopy handler;
  CopyFiles({source / "sparse.jpg"}, target.Path, handler);
  EXPECT_TRUE(handler.Failures.empty());
  ASSERT_EQ(::stat((target / "sparse.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, kSize);
  // The data is only 4 + 5000 bytes; the 1 MiB limit leaves room for the file system's block size.
  EXPECT_LT(off_t(st.st_blocks) * 512, off_t(1) << 20); // not 32 MiB of zeros
  const std::string copy = Read(target / "sparse.jpg");
  EXPECT_EQ(copy.substr(0, 4), head);
  EXPECT_EQ(copy.substr(8 << 20, middle.size()), middle);
  // Holes read as zeros, so the first other byte after "head" must be at 8 MiB, or 8388608.
  EXPECT_EQ(copy.find_first_not_of('\0', 4), size_t(8 << 20));
  EXPECT_EQ(copy.find_first_not_of('\0', (8 << 20) + middle.size()), std::string::npos);
}

// What became of each file: made, kept (the answer No, or the source already in place),
// failed; each counted once.
TEST(FileCopy, ToldWhatBecameOfEachFile) {
  TFolder source, target;
  for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
    Write(source / name, name);
  Write(target / "b.jpg", "older");
  // A folder with something in it cannot be replaced by a rename, so c.jpg is the one failure.
  fs::create_directories(target / "c.jpg/in the way");
  class TOutcomes : public TRecordingCopy {
  public:
    std::vector<std::string> Outcomes;
    TReplaceAnswer AskReplace(const std::string &) override { return raNo; }
    void CopyMade(const std::string &path) override {
      Outcomes.push_back("made " + fs::path(path).filename().string());
    }
    void CopyKept(const std::string &path) override {
      Outcomes.push_back("kept " + fs::path(path).filename().string());
    }
  } handler;
  CopyFiles({source / "a.jpg", source / "b.jpg", source / "c.jpg", target / "b.jpg"}, target.Path, handler);
  // The first "kept b.jpg" is the answer No, the second the file given as its own source. c.jpg
  // fails between them and appears in Failures alone.
  EXPECT_EQ(handler.Outcomes, (std::vector<std::string>{"made a.jpg", "kept b.jpg", "kept b.jpg"}));
  EXPECT_EQ(handler.Failures.size(), 1u);
  EXPECT_EQ(Read(target / "b.jpg"), "older");
}

// A handler that takes the copies leaves the targets as they were until it puts the copies in
// place itself: the copies wait under Lorvane's temporary names beside them.
TEST(FileCopy, HandlerThatTakesTheCopiesPlacesThem) {
  TFolder source, target;
  Write(source / "a.jpg", "new a");
  Write(source / "b.jpg", "new b");
  Write(target / "a.jpg", "earlier a");
  class TTaking : public TRecordingCopy {
  public:
    std::vector<std::pair<std::string, std::string>> Taken;
    bool TakeCopy(const std::string &tempPath, const std::string &targetPath) override {
      Taken.emplace_back(tempPath, targetPath);
      return true;
    }
  } handler;
  CopyFiles({source / "a.jpg", source / "b.jpg"}, target.Path, handler);
  EXPECT_TRUE(handler.Failures.empty());
  EXPECT_EQ(Read(target / "a.jpg"), "earlier a");
  EXPECT_FALSE(fs::exists(target / "b.jpg"));
  ASSERT_EQ(handler.Taken.size(), 2u);
  for (const auto &[temp, path] : handler.Taken) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(path).parent_path());
    EXPECT_TRUE(IsLorvaneTempName(fs::path(temp).filename().string()));
    fs::rename(temp, path);
  }
  EXPECT_EQ(Read(target / "a.jpg"), "new a");
  EXPECT_EQ(Read(target / "b.jpg"), "new b");
}

// The room a test's file system has left, in bytes of one block each.
uint64_t RoomLeft = 0;
int ReportRoomLeft(const char *, struct statvfs *result) {
  *result = {};
  result->f_bsize = result->f_frsize = 1;
  result->f_bavail = RoomLeft;
  return 0;
}

// Puts the stand-in in place for the life of the object.
struct TRoomLeft {
  explicit TRoomLeft(uint64_t bytes) : Earlier(SetFolderSpaceQuery(ReportRoomLeft)) { RoomLeft = bytes; }
  ~TRoomLeft() { SetFolderSpaceQuery(Earlier); }
  TFolderSpaceQuery Earlier;
};

// A copy larger than the room left is not started: it is refused with its need and what is
// free, after the question about the file it would replace; the copy goes on with the next.
TEST(FileCopy, CopyLargerThanTheRoomLeftIsRefusedBeforeItStarts) {
  TFolder source, target;
  Write(source / "small.jpg", std::string(100, 's'));
  Write(source / "large.jpg", std::string(5000, 'l'));
  Write(target / "large.jpg", "earlier");
  class TAsked : public TRecordingCopy {
  public:
    int Asked = 0;
    TReplaceAnswer AskReplace(const std::string &) override {
      ++Asked;
      return raYes;
    }
  } handler;
  const TRoomLeft room(4999);
  CopyFiles({source / "large.jpg", source / "small.jpg"}, target.Path, handler);
  EXPECT_EQ(handler.Asked, 1);
  EXPECT_EQ(handler.Failures,
            std::vector<std::string>{CopyNoRoomText(source / "large.jpg", target.Path, 5000, 4999)});
  EXPECT_EQ(Read(target / "large.jpg"), "earlier");
  EXPECT_EQ(Read(target / "small.jpg"), std::string(100, 's'));
  EXPECT_EQ(Names(target.Path), (std::set<std::string>{"large.jpg", "small.jpg"}));
}

// The refusal names both figures in the need's unit, the need rounded up and the room down: a
// need larger than the room never reads as the same figure.
struct TRoomCase {
  const char *Name;
  uint64_t Need, Free;
  const char *Text;
};
void PrintTo(const TRoomCase &c, std::ostream *os) { *os << c.Name; }

class CopyNoRoomTextTest : public ::testing::TestWithParam<TRoomCase> {};

TEST_P(CopyNoRoomTextTest, ShowsTheNeedAboveWhatIsFree) {
  EXPECT_EQ(CopyNoRoomText("/photos/a.jpg", "/album/picture", GetParam().Need, GetParam().Free),
            std::string("ファイル /photos/a.jpg をコピーできません。/album/picture の空きが足りません (") +
                GetParam().Text + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Figures, CopyNoRoomTextTest,
    ::testing::Values(TRoomCase{"Bytes", 900, 100, "必要 900 B、空き 100 B"},
                      TRoomCase{"OneByteOverAKibibyte", 1025, 1024, "必要 1.1 KiB、空き 1.0 KiB"},
                      TRoomCase{"Mebibytes", 5000000, 1000000, "必要 4.8 MiB、空き 0.9 MiB"},
                      TRoomCase{"NothingFree", 3 << 20, 0, "必要 3.0 MiB、空き 0.0 MiB"},
                      TRoomCase{"OneByteOverFiveGibibytes", (uint64_t(5) << 30) + 1, uint64_t(5) << 30,
                                "必要 5.1 GiB、空き 5.0 GiB"}),
    [](const ::testing::TestParamInfo<TRoomCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
