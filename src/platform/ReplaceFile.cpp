#include "ReplaceFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFiles.h"

namespace lorvane {

int WriteAll(int fd, const void *data, size_t size) {
  const char *at = static_cast<const char *>(data);
  while (size > 0) {
    const ssize_t done = ::write(fd, at, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return ENOSPC;
    at += done;
    size -= size_t(done);
  }
  return 0;
}

bool WriteFileBeside(const std::string &path, std::string_view bytes, std::string &tempPath,
                     const TReplaceOptions &options) {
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
  int error = WriteAll(fd, bytes.data(), bytes.size());
  if (error == 0 && options.Like) {
    if (::fchown(fd, options.Like->st_uid, options.Like->st_gid) != 0) {
      // Only root can hand the file to another owner; the mode is what matters.
    }
    if (::fchmod(fd, options.Like->st_mode & 07777) != 0) error = errno;
  }
  if (error == 0 && options.Sync && ::fsync(fd) != 0) error = errno;
  // close() reports delayed write errors (NFS, quotas), so its result counts too.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath.c_str());
    tempPath.clear();
    errno = error; // the caller may name the reason
    return false;
  }
  return true;
}

bool PlaceFile(const std::string &tempPath, const std::string &path) {
  if (std::rename(tempPath.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(tempPath.c_str());
  errno = error;
  return false;
}

bool WriteFileReplacing(const std::string &path, std::string_view bytes, const TReplaceOptions &options) {
  std::string temp;
  return WriteFileBeside(path, bytes, temp, options) && PlaceFile(temp, path);
}

} // namespace lorvane
