#pragma once
// Where the documents shipped with the program are found: beside the executable in the
// build tree or a portable copy, otherwise in the installed documentation folder.
#include <string>

namespace lorvane {

// The first existing of: the executable's folder, the documentation folder relative to it
// (as installed, wherever the tree was put), the documentation folder of the configured
// prefix. When none holds `name` the path beside the executable is returned, so that the
// program that opens it reports the missing file.
std::string DocumentPathFor(const std::string &executablePath, const std::string &name);
// The same for the running executable.
std::string DocumentPath(const std::string &name);

} // namespace lorvane
