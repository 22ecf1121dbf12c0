#include "OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "IoError.h"
#include "MessageText.h"
#include "ReplaceFile.h"
#include "TempFiles.h"
#include "UserError.h"

namespace lorvane {

namespace {

constexpr size_t kFlushSize = 64 * 1024;

} // namespace

bool TOutputFile::TryCreate(const std::string &path) {
  CloseQuietly();
  FTarget = path;
  struct stat st;
  // lstat looks at the link itself, so a link, even one to a device, takes the temporary file
  // route.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    // A device or FIFO is no file to replace: written to in place, as it always was (a
    // FIFO without a reader fails instead of blocking).
    FFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Non-blocking mode was wanted for the open alone; left on, a full FIFO would fail WriteAll
    // with EAGAIN instead of making it wait.
    if (FFd >= 0) ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) & ~O_NONBLOCK);
    return FFd >= 0;
  }
  FFd = CreateTempBeside(path, FTempPath);
  if (FFd < 0) return false;
  FPath = path;
  return true;
}

void TOutputFile::Create(const std::string &path) {
  if (!TryCreate(path)) {
    // Saved first, because building the message may overwrite errno.
    const int error = errno;
    throw EUserError(WithIoError(MessageText(msg::CannotCreateFile, {path}), error));
  }
}

void TOutputFile::Write(std::string_view bytes) {
  FBuffer.append(bytes);
  if (FBuffer.size() >= kFlushSize) Flush();
}

void TOutputFile::Flush() {
  if (FFd < 0 || FBuffer.empty()) return;
  int error = WriteAll(FFd, FBuffer.data(), FBuffer.size());
  FBuffer.clear();
  if (error != 0) throw EUserError(WithIoError(MessageText(msg::CannotWrite, {FTarget}), error));
}

void TOutputFile::CloseUnplaced() {
  if (FFd < 0) return;
  int error = WriteAll(FFd, FBuffer.data(), FBuffer.size());
  FBuffer.clear();
  // close() reports delayed write errors (NFS, quotas), so its result counts too.
  if (::close(FFd) != 0 && error == 0) error = errno;
  // Given up even when close failed: the number may soon belong to another file, which a second
  // close would hit.
  FFd = -1;
  if (error != 0) {
    if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
    FTempPath.clear();
    throw EUserError(WithIoError(MessageText(msg::CannotWrite, {FTarget}), error));
  }
}

void TOutputFile::Place() {
  if (FFd >= 0) CloseUnplaced();
  if (FTempPath.empty()) return;
  const int error = PlaceFile(FTempPath, FPath) ? 0 : errno;
  FTempPath.clear();
  if (error != 0) throw EUserError(WithIoError(MessageText(msg::CannotWrite, {FTarget}), error));
}

void TOutputFile::CloseQuietly() noexcept {
  FBuffer.clear();
  if (FFd >= 0) ::close(FFd);
  if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
  FTempPath.clear();
  FFd = -1;
}

} // namespace lorvane
