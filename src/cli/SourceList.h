#pragma once
// The file list of a batch run: the folder's pictures and clips, or the names given, as list
// entries, and the files left out with why.
#include <string>
#include <vector>

#include "FolderItems.h"
#include "ListEntry.h"

namespace lorvane {

// The folder as an absolute path without "." or ".." parts and without a trailing "/".
std::string AbsoluteFolder(const std::string &path);

struct TSourceList {
  std::vector<TListEntry> Entries; // every one selected
  // The folder's files that are no item (without names), or the names given that are none.
  std::vector<TLeftOutFile> LeftOut;
  bool NamedLeftOut = false; // a name given is among LeftOut
};

// Without names: every picture and clip of the folder in the window's list order, each still
// with its Live Photo movie. With names: those, in the order given (a path into the folder
// counts by its last part); a name that is no picture or clip is left out, and a Live Photo's
// movie named beside its still is the still's motion. Throws EUserError for a name that is
// not a file of the folder, a name given twice, or a folder without an item.
// noneOfItsOwn: a folder whose sub-folders are taken too may hold no item itself.
TSourceList BuildSourceList(const std::string &folder, const std::vector<std::string> &names,
                            bool noneOfItsOwn = false);

} // namespace lorvane
