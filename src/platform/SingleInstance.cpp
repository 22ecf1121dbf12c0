#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lorvane {

std::string InstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && access(runtime, W_OK) == 0) return std::string(runtime) + "/EX_Mutex2";
  return "/tmp/EX_Mutex2-" + std::to_string(getuid());
}

TSingleInstance::TSingleInstance(std::string lockPath) {
  // O_NOFOLLOW: a link planted under that name in /tmp must not redirect the open.
  FFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FFd < 0) return; // no guard, as when the mutex cannot be created
  // Test and take in one step: flock either gets the lock or says someone holds it.
  if (flock(FFd, LOCK_EX | LOCK_NB) != 0) {
    FOtherRunning = (errno == EWOULDBLOCK);
    close(FFd);
    FFd = -1;
  }
}

TSingleInstance::~TSingleInstance() {
  if (FFd >= 0) close(FFd);
}

} // namespace lorvane
