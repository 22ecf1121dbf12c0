#pragma once
// The file list of a batch run: the folder's pictures, or the names given, as list entries.
#include <string>
#include <vector>

#include "ListEntry.h"

namespace lorvane {

// The folder as an absolute path without "." or ".." parts and without a trailing "/".
std::string AbsoluteFolder(const std::string &path);

// Without names: every picture of the folder in the window's list order. With names: those, in
// the order given, each a name the folder's list shows (a path into the folder counts by
// its last part). Every entry is selected. Throws EUserError naming the first bad name.
std::vector<TListEntry> BuildListEntries(const std::string &folder, const std::vector<std::string> &names);

// How many files of the folder the list leaves out for their names: regular files that are
// not hidden and whose names are no picture's (IsImageName).
int CountFilesNotPictures(const std::string &folder);

} // namespace lorvane
