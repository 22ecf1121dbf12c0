#pragma once
// One run at a time per output folder: an advisory lock (flock) on the folder itself. The
// system drops it when the holder ends in any way, so a crashed run never blocks the next.
#include <string>

namespace lorvane {

class TFolderLock {
public:
  enum TState { lsHeld, lsBusy, lsUnavailable };

  TFolderLock() = default;
  ~TFolderLock() { Release(); }
  TFolderLock(const TFolderLock &) = delete;
  TFolderLock &operator=(const TFolderLock &) = delete;

  // Takes the lock without waiting: lsHeld, lsBusy when another holder (this or another
  // process) has it, lsUnavailable when the folder cannot be opened.
  TState TryLock(const std::string &folder);
  void Release() noexcept;

private:
  int FFd = -1;
};

} // namespace lorvane
