/*
 * Starts a program with this process's environment; the child's id is returned so that the caller
 * can reap it.
 */
#include "OpenWithDefault.h"

#include <spawn.h>

extern char **environ;

namespace lorvane {

pid_t OpenWithDefaultProgram(const std::string &path, const std::string &program) {
  // argv needs writable strings, hence the copies.
  std::string arg0 = program;
  std::string arg1 = path;
  char *argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

} // namespace lorvane
