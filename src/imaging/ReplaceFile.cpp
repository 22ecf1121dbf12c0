#include "ReplaceFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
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
    done += size_t(n);
  }
  return true;
}

} // namespace

bool WriteFileReplacing(const std::string &path, const std::vector<uint8_t> &data) {
  if (path.empty()) return false;
  std::string temp;
  // The rename replaces a link at path instead of writing through it.
  const int fd = CreateTempBeside(path, temp);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, data);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error; // the caller may name the reason
    return false;
  }
  return true;
}

} // namespace lorvane
