#pragma once
#include <string>

namespace lorvane {

// The running executable's full path ("/proc/self/exe" resolved).
std::string ExecutablePath();
// The folder that holds a path's last component ("/a/b/c.ini" -> "/a/b").
std::string FolderOf(const std::string& path);

} // namespace lorvane
