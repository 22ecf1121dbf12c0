#include "OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "IoError.h"

namespace lorvane {

namespace {

constexpr size_t kFlushSize = 64 * 1024;

// Writes all bytes; errno of the failing write, or 0.
int WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += done;
    size -= size_t(done);
  }
  return 0;
}

} // namespace

bool TOutputFile::TryCreate(const std::string &path) {
  CloseQuietly();
  FFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return FFd >= 0;
}

void TOutputFile::Create(const std::string &path) {
  if (!TryCreate(path)) ThrowIoError(errno);
}

void TOutputFile::Write(std::string_view bytes) {
  FBuffer.append(bytes);
  if (FBuffer.size() >= kFlushSize) Flush();
}

void TOutputFile::Flush() {
  if (FFd < 0 || FBuffer.empty()) return;
  int error = WriteAll(FFd, FBuffer.data(), FBuffer.size());
  FBuffer.clear();
  if (error != 0) ThrowIoError(error);
}

void TOutputFile::Close() {
  if (FFd < 0) return;
  int error = WriteAll(FFd, FBuffer.data(), FBuffer.size());
  FBuffer.clear();
  // close() reports delayed write errors (NFS, quotas), so its result counts too.
  if (::close(FFd) != 0 && error == 0) error = errno;
  FFd = -1;
  if (error != 0) ThrowIoError(error);
}

void TOutputFile::CloseQuietly() noexcept {
  if (FFd < 0) return;
  WriteAll(FFd, FBuffer.data(), FBuffer.size());
  FBuffer.clear();
  ::close(FFd);
  FFd = -1;
}

} // namespace lorvane
