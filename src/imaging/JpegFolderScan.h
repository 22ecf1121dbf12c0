#pragma once
// The JPEG files a folder shows in the file list.
#include <string>
#include <vector>

namespace lorvane {

// True for a name ending in ".jpg" or ".jpeg", in any letter case.
bool IsJpegName(const std::string &name);
// The names (without folder) of the regular files in the folder whose names are JPEG
// names, sorted by name without regard to ASCII case; no folders, no hidden (dot) files.
// An unreadable folder gives an empty list.
std::vector<std::string> ListJpegFiles(const std::string &folder);
// The order of the list: case-insensitive, ties in byte order so the order is total.
bool JpegNameLess(const std::string &a, const std::string &b);

} // namespace lorvane
