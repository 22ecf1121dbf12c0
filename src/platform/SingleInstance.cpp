#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lorvane {

namespace {

constexpr char Request[] = "forward\n";
constexpr char Answer[] = "ok\n";

// False when the path does not fit into a socket address.
bool SocketAddress(const std::string &path, sockaddr_un &address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads until `expected` has arrived whole, or the time is up; false on anything else.
bool ReadExactly(int fd, const char *expected, int timeoutMs) {
  const size_t length = std::strlen(expected);
  char got[16] = {};
  size_t have = 0;
  while (have < length) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    const ssize_t n = read(fd, got + have, length - have);
    if (n <= 0) return false;
    have += size_t(n);
  }
  return std::memcmp(got, expected, length) == 0;
}

bool SendAll(int fd, const char *text) {
  const size_t length = std::strlen(text);
  // MSG_NOSIGNAL: a peer that gave up must not end this process with SIGPIPE.
  return send(fd, text, length, MSG_NOSIGNAL) == ssize_t(length);
}

} // namespace

std::string InstanceLockPath() {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && access(runtime, W_OK) == 0) return std::string(runtime) + "/EX_Mutex2";
  return "/tmp/EX_Mutex2-" + std::to_string(getuid());
}

TSingleInstance::TSingleInstance(std::string lockPath)
    : FLockPath(std::move(lockPath)), FSocketPath(FLockPath + ".sock") {
  // O_NOFOLLOW: a link planted under that name in /tmp must not redirect the open.
  FFd = open(FLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FFd < 0) return; // no guard, as when the mutex cannot be created
  // Test and take in one step: flock either gets the lock or says someone holds it.
  if (flock(FFd, LOCK_EX | LOCK_NB) != 0) {
    FOtherRunning = (errno == EWOULDBLOCK);
    close(FFd);
    FFd = -1;
  }
}

TSingleInstance::~TSingleInstance() {
  if (FListenFd >= 0) {
    close(FListenFd);
    unlink(FSocketPath.c_str()); // still under the lock: no new first instance made it yet
  }
  if (FFd >= 0) close(FFd);
}

int TSingleInstance::ListenForRequests() {
  if (FFd < 0 || FListenFd >= 0) return FListenFd;
  sockaddr_un address;
  if (!SocketAddress(FSocketPath, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // A socket left by an instance that ended without clearing up; the lock says it is gone.
  unlink(FSocketPath.c_str());
  const mode_t old = umask(0077); // the user's own processes only
  const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  umask(old);
  if (!bound || listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  FListenFd = fd;
  return FListenFd;
}

bool TSingleInstance::ServeRequest(const std::function<void()> &comeForward) {
  if (FListenFd < 0) return false;
  const int fd = accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  ucred peer{};
  socklen_t size = sizeof peer;
  const bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
  // A short wait: the request is sent right after the connection is made.
  const bool asked = sameUser && ReadExactly(fd, Request, 1000);
  if (asked) {
    comeForward();
    SendAll(fd, Answer);
  }
  close(fd);
  return asked;
}

bool TSingleInstance::AskToComeForward(int timeoutMs) const {
  sockaddr_un address;
  if (!SocketAddress(FSocketPath, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                        SendAll(fd, Request) && ReadExactly(fd, Answer, timeoutMs);
  close(fd);
  return answered;
}

} // namespace lorvane
