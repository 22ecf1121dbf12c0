#pragma once
// The pictures a folder shows in the file list: the names the codec table's formats end in.
#include <string>
#include <vector>

namespace lorvane {

// True for a name the folder listing shows as a picture (by its ending, in any letter case).
bool IsImageName(const std::string &name);
// The names (without folder) of the regular files in the folder with a picture's name,
// sorted by ImageNameLess; no folders, no hidden (dot) files. An unreadable folder gives an
// empty list.
std::vector<std::string> ListImageFiles(const std::string &folder);
// The order of the list: case-insensitive, ties in byte order so the order is total.
bool ImageNameLess(const std::string &a, const std::string &b);

} // namespace lorvane
