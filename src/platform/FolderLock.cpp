#include "FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lorvane {

TFolderLock::TState TFolderLock::TryLock(const std::string &folder) {
  Release();
  // Each open makes its own open file description, so a second lock in this very process
  // conflicts as one in another process does.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lsUnavailable;
  int result;
  do
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? lsBusy : lsUnavailable;
  }
  FFd = fd;
  return lsHeld;
}

void TFolderLock::Release() noexcept {
  if (FFd < 0) return;
  ::close(FFd); // drops the lock
  FFd = -1;
}

} // namespace lorvane
