#pragma once
// The single-instance guard: an advisory lock on a file named EX_Mutex2 in the user's
// runtime folder. The system drops the lock when the process ends, however it ends.
#include <string>

namespace lorvane {

// $XDG_RUNTIME_DIR/EX_Mutex2, else /tmp/EX_Mutex2-<uid>.
std::string InstanceLockPath();

class TSingleInstance {
public:
  explicit TSingleInstance(std::string lockPath = InstanceLockPath());
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when another process holds the lock. When the lock cannot be made at all,
  // the program runs without the guard and this is false.
  bool AnotherIsRunning() const { return FOtherRunning; }

private:
  int FFd = -1;
  bool FOtherRunning = false;
};

} // namespace lorvane
