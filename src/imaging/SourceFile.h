#pragma once
// Opening a source picture for reading without ever blocking on it.
#include <cstdio>
#include <string>

namespace lorvane {

// Opens path for reading when it is a regular file (links followed). A FIFO, device or
// folder in its place gives nullptr at once: the open does not block, and the type is
// checked on the opened descriptor, so a name replaced after it was listed cannot slip by.
FILE *OpenSourceFile(const std::string &path);

} // namespace lorvane
