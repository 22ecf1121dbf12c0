// Writing output safely: whole files replaced by rename, links replaced and never followed,
// leftovers of killed writers found by name, one run per folder, sources that would block.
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
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(Names(f.Path), std::set<std::string>{"page.htm"});
}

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

TEST(TempFiles, OwnNamesOnly) {
  struct TCase {
    const char *Name;
    bool Ours;
  };
  const TCase cases[] = {
      {".a.jpg.lorvane-Ab12Cd", true},
      {".thumbnail.htm.lorvane-000000", true},
      {".a.jpg.copy-Qw3rTy", true},
      {"a.jpg.4242.7.tmp", true},
      {"B.JPEG.1.0.tmp", true},
      {".a.jpg.copy-short", false},
      {".lorvane-Ab12Cd", false},
      {"a.jpg.lorvane-Ab12Cd", false},
      {"notes.tmp", false},
      {"a.txt.1.2.tmp", false},
      {"a.jpg.1.tmp", false},
      {"a.jpg.1.2.tmp.old", false},
      {".a.jpg.lorvane-Ab12C!", false},
      {"a.jpg", false},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(IsLorvaneTempName(c.Name), c.Ours) << c.Name;
}

TEST(TempFiles, MadeUnderOwnNameAndRemovedWithNothingElse) {
  TFolder f;
  std::string temp;
  const int fd = CreateTempBeside(f / "a.jpg", temp);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(IsLorvaneTempName(fs::path(temp).filename().string())) << temp;
  EXPECT_EQ(fs::path(temp).parent_path(), fs::path(f.Path));
  Write(f / ".b.jpg.copy-Xy12Zw", "a killed copy");
  Write(f / "a.jpg", "the user's");
  fs::create_directory(f / ".c.jpg.copy-Folder"); // not a file: left alone
  fs::create_symlink(f / "a.jpg", f / ".d.jpg.copy-Link00");
  RemoveLorvaneTempFiles(f.Path);
  EXPECT_EQ(Names(f.Path), (std::set<std::string>{"a.jpg", ".c.jpg.copy-Folder", ".d.jpg.copy-Link00"}));
}

TEST(FolderLock, OneHolderAtATime) {
  TFolder f;
  TFolderLock first, second;
  EXPECT_EQ(first.TryLock(f.Path), TFolderLock::lsHeld);
  EXPECT_EQ(second.TryLock(f.Path), TFolderLock::lsBusy);
  // Another process sees it held as well.
  const pid_t child = ::fork();
  if (child == 0) {
    TFolderLock other;
    std::_Exit(other.TryLock(f.Path) == TFolderLock::lsBusy ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  first.Release();
  EXPECT_EQ(second.TryLock(f.Path), TFolderLock::lsHeld);
  TFolderLock missing;
  EXPECT_EQ(missing.TryLock(f / "missing"), TFolderLock::lsUnavailable);
}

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
    if (index == 2) RequestStop(SIGINT);
  };
  CopyFiles({source / "a.jpg", source / "b.jpg", source / "c.jpg"}, target.Path, handler);
  ClearStopRequest();
  // The copy under way is dropped with its temporary file; nothing after it starts.
  EXPECT_EQ(Names(target.Path), std::set<std::string>{"a.jpg"});
}

} // namespace
} // namespace lorvane
