#pragma once
// Handing a file to the user's default program without a window toolkit.
#include <string>
#include <sys/types.h>

namespace lorvane {

// Starts `program` (searched in PATH) with the path as its one argument: no shell is
// involved, so no character of the path means anything. Does not wait for it.
// Returns the child's id, or -1 when it could not be started.
pid_t OpenWithDefaultProgram(const std::string &path, const std::string &program = "xdg-open");

} // namespace lorvane
