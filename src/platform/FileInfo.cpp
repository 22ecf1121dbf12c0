/*
 * Answers each question with one stat call per path, which follows links; a failed call gives 0 or
 * false.
 */
#include "FileInfo.h"

#include <sys/stat.h>

namespace lorvane {

int64_t ReadFileSize(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return int64_t(st.st_size);
}

bool IsSameFile(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  // An inode number is unique only within its device, so both must match.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace lorvane
