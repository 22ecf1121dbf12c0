#include "FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "IoError.h"
#include "MessageText.h"
#include "ReplaceFile.h"
#include "StopRequest.h"
#include "TempFiles.h"

namespace lorvane {

namespace {

std::string NameOf(const std::string &path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string &folder, const std::string &name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Copies size bytes of one open file into another, keeping the holes of a sparse source: only
// the data regions are read and written, the rest is left unwritten and the length set at the
// end. A file system that does not tell its holes reports the whole file as data. 0 or errno.
int CopyBytes(int from, int to, off_t size) {
  std::vector<char> buffer(256 * 1024);
  off_t at = 0;
  while (at < size) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break; // only a hole is left
    if (data < 0) data = at;
    if (data >= size) break;
    off_t hole = ::lseek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (::lseek(from, data, SEEK_SET) < 0 || ::lseek(to, data, SEEK_SET) < 0) return errno;
    for (at = data; at < hole;) {
      // A stop request ends a long copy here; the caller removes the temporary file.
      if (StopRequested()) return EINTR;
      ssize_t got = ::read(from, buffer.data(), size_t(std::min<off_t>(off_t(buffer.size()), hole - at)));
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) { // the source became shorter while it was copied: the copy ends with it
        size = at;
        break;
      }
      at += got;
      if (const int error = WriteAll(to, buffer.data(), size_t(got)); error != 0) return error;
    }
  }
  // The length, with any hole at the end.
  if (::ftruncate(to, size) != 0) return errno;
  return 0;
}

// Copies source to target through a temporary file beside the target; 0 or errno.
int CopyOneFile(const std::string &source, const std::string &target, const std::string &folder) {
  // Without blocking: a FIFO or device in a source's place must not hang the copy. The type
  // is checked on what was opened, not on the name.
  int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (from < 0) return errno;
  struct stat st;
  if (::fstat(from, &st) != 0) {
    int error = errno;
    ::close(from);
    return error;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(from);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  ::fcntl(from, F_SETFL, ::fcntl(from, F_GETFL) & ~O_NONBLOCK);
  std::string temp;
  int to = CreateTempBeside(Join(folder, NameOf(target)), temp);
  if (to < 0) {
    int error = errno;
    ::close(from);
    return error;
  }
  int error = CopyBytes(from, to, st.st_size);
  if (error == 0) {
    ::fchmod(to, st.st_mode & 0777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(to, times);
  }
  if (::close(to) != 0 && error == 0) error = errno;
  ::close(from);
  if (error != 0)
    ::unlink(temp.c_str());
  else if (!PlaceFile(temp, target))
    error = errno;
  return error;
}

} // namespace

std::string CopyFailureText(const std::string &sourcePath, int errorNumber) {
  return MessageText(msg::CannotCopy, {sourcePath, IoErrorText(errorNumber)});
}

int CopyFiles(const std::vector<std::string> &sourcePaths, const std::string &destinationFolder,
              TCopyHandler &handler) {
  if (sourcePaths.empty()) return -1;
  const int count = int(sourcePaths.size());
  bool replaceAll = false;
  for (int i = 0; i < count; ++i) {
    if (StopRequested() || handler.CopyCancelled()) return 0;
    const std::string &source = sourcePaths[size_t(i)];
    const std::string target = Join(destinationFolder, NameOf(source));
    handler.CopyProgress(i + 1, count, NameOf(source));
    if (handler.CopyCancelled()) return 0;

    struct stat sourceStat, targetStat;
    if (::stat(source.c_str(), &sourceStat) != 0) {
      handler.ReportCopyFailure(CopyFailureText(source, errno));
      continue;
    }
    if (::lstat(target.c_str(), &targetStat) == 0) {
      struct stat followed;
      if (::stat(target.c_str(), &followed) == 0 && followed.st_dev == sourceStat.st_dev &&
          followed.st_ino == sourceStat.st_ino) {
        handler.CopyKept(target); // already in place: copying it onto itself would only risk it
        continue;
      }
      if (S_ISDIR(targetStat.st_mode)) {
        handler.ReportCopyFailure(CopyFailureText(source, EISDIR));
        continue;
      }
      if (!replaceAll) {
        TReplaceAnswer answer = handler.AskReplace(target);
        if (answer == raCancel) return 0;
        if (answer == raNo) {
          handler.CopyKept(target);
          continue;
        }
        if (answer == raYesToAll) replaceAll = true;
      }
    }
    // A copy cut short by a stop request is no failure of the file.
    if (const int error = CopyOneFile(source, target, destinationFolder); error == 0)
      handler.CopyMade(target);
    else if (!StopRequested())
      handler.ReportCopyFailure(CopyFailureText(source, error));
  }
  return 0;
}

} // namespace lorvane
