#include "SafeFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "ReplaceFile.h"

namespace lorvane {

namespace {

class TFd {
public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};

} // namespace

TFileReadResult ReadWholeFile(const std::string &path, std::string &bytes, size_t maxBytes) {
  bytes.clear();
  auto failed = [](TReadFailure failure, int error = 0) { return TFileReadResult{frFailed, failure, error}; };
  // O_NONBLOCK: opening a FIFO without a writer would wait for ever. The type is checked on
  // the descriptor, so nothing can be swapped in between.
  TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return TFileReadResult{frAbsent, rfNone, error};
    return failed(rfSystem, error);
  }
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return failed(rfSystem, errno);
  if (S_ISDIR(st.st_mode)) return failed(rfFolder, EISDIR);
  if (!S_ISREG(st.st_mode)) return failed(rfNotRegular);
  // Checked before memory is reserved; a file of exactly maxBytes passes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return failed(rfTooLarge);
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed(rfSystem, errno);
    if (n == 0) break;
    // A file that grows while it is read is still held to the limit.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) return failed(rfTooLarge);
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return TFileReadResult{};
}

namespace {
TFileReader SettingsFileReader = ReadWholeFile;
} // namespace

TFileReadResult ReadSettingsBytes(const std::string &path, std::string &bytes) {
  return SettingsFileReader(path, bytes, MaxSettingsFileBytes);
}

TFileReader SetSettingsFileReader(TFileReader reader) {
  TFileReader previous = SettingsFileReader;
  SettingsFileReader = reader;
  return previous;
}

bool ReplaceFileContents(const std::string &path, std::string_view bytes) {
  std::filesystem::path target = path;
  std::error_code ec;
  if (std::filesystem::is_symlink(target, ec)) {
    auto resolved = std::filesystem::canonical(target, ec);
    if (!ec) target = resolved;
  }
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;

  // The settings must survive a power cut right after the rename: flushed to the disk first.
  TReplaceOptions options;
  options.Sync = true;
  options.Like = exists ? &st : nullptr;
  return WriteFileReplacing(target.string(), bytes, options);
}

} // namespace lorvane
