/*
 * Finds the running program through /proc, giving an empty string on failure, and cuts paths at
 * their last slash; FolderOf turns that empty string into ".".
 */
#include "ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace lorvane {

std::string ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

} // namespace lorvane
