/*
 * Fills a temporary file in the target's folder and renames it over the target, so the old content
 * stays until the new file is complete. WriteFileBeside does the filling and WriteFileReplacing
 * adds the rename.
 */
#include "ReplaceFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFiles.h"

namespace lorvane {

namespace {

bool WriteAll(int fd, const std::vector<uint8_t> &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the data; the next one goes on from there.
    done += size_t(n);
  }
  return true;
}

} // namespace

bool WriteFileBeside(const std::string &path, const std::vector<uint8_t> &data, std::string &tempPath) {
  tempPath.clear();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // The rename replaces a link at path instead of writing through it.
  const int fd = CreateTempBeside(path, tempPath);
  if (fd < 0) {
    tempPath.clear();
    return false;
  }
  // Cleared so that a stale value is not taken for the reason of a failed write.
  errno = 0;
  const bool written = WriteAll(fd, data);
  int error = written ? 0 : errno != 0 ? errno : ENOSPC; // a write of 0 bytes: nothing fits
  // Closing can report a delayed write error; an earlier write error keeps precedence.
  if (::close(fd) != 0 && written) error = errno;
  if (!written || error != 0) {
    ::unlink(tempPath.c_str());
    tempPath.clear();
    errno = error; // the caller may name the reason
    return false;
  }
  return true;
}

bool WriteFileReplacing(const std::string &path, const std::vector<uint8_t> &data) {
  std::string temp;
  if (!WriteFileBeside(path, data, temp)) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved because unlink may overwrite errno.
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  return true;
}

} // namespace lorvane
