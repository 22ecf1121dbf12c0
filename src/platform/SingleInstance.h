#pragma once
// The single-instance guard: an advisory lock on a file named EX_Mutex2 in the user's
// runtime folder. The system drops the lock when the process ends, however it ends.
// Beside the lock, the first instance listens on a local socket (the lock's name with
// ".sock"), through which a second start asks it to bring its window forward.
#include <functional>
#include <string>

namespace lorvane {

// $XDG_RUNTIME_DIR/EX_Mutex2, else /tmp/EX_Mutex2-<uid>.
std::string InstanceLockPath();

class TSingleInstance {
public:
  explicit TSingleInstance(std::string lockPath = InstanceLockPath());
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance &) = delete;
  TSingleInstance &operator=(const TSingleInstance &) = delete;

  // True when another process holds the lock. When the lock cannot be made at all,
  // the program runs without the guard and this is false.
  bool AnotherIsRunning() const { return FOtherRunning; }

  // The first instance: starts listening for a second start's request. The descriptor to
  // watch for reading; -1 when there is no channel (no lock held, or no socket).
  int ListenForRequests();
  // The first instance, when the descriptor is readable: takes one request from a process
  // of the same user, runs comeForward for it and then answers. False when there was none.
  bool ServeRequest(const std::function<void()> &comeForward);
  // A second start: asks the first instance to bring its window forward. True when it
  // answered within timeoutMs; false when it cannot be reached.
  bool AskToComeForward(int timeoutMs = 3000) const;

private:
  std::string FLockPath;
  std::string FSocketPath;
  int FFd = -1;
  int FListenFd = -1;
  bool FOtherRunning = false;
};

} // namespace lorvane
