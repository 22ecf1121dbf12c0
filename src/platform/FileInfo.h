#pragma once
// Small questions about files.
#include <cstdint>
#include <string>

namespace lorvane {

// The size in bytes of the file at the path; 0 when it cannot be read.
int64_t ReadFileSize(const std::string &path);
// True when both paths name the same existing file (after links).
bool IsSameFile(const std::string &a, const std::string &b);
bool IsFolder(const std::string &path);

} // namespace lorvane
