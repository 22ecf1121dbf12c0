#pragma once
// What a folder offers an album: its pictures and clips in the list's order, each still with
// the Live Photo movie beside it as its motion, and every other file with why it is left out.
#include <string>
#include <vector>

#include "ListEntry.h"

namespace lorvane {

enum class TLeftOutReason {
  NotMedia,    // neither a picture nor a clip by its name
  EditSidecar, // a photo editor's record of edits beside a photo (.AAE), not a picture
};

struct TLeftOutFile {
  std::string Name;
  TLeftOutReason Reason = TLeftOutReason::NotMedia;
};

struct TFolderItems {
  // The pictures and clips, sorted by ImageNameLess, none selected; a still's Live Photo
  // movie is its entry's Motion and no entry of its own.
  std::vector<TListEntry> Entries;
  // The regular, not hidden files that are no item, in name order.
  std::vector<TLeftOutFile> LeftOut;
};

// An unreadable folder gives nothing.
TFolderItems ScanFolderItems(const std::string &folder);

// The movie of a Live Photo: a ".mov" beside a still of the same name before the ending
// ("IMG_0001.HEIC" and "IMG_0001.MOV", in any letter case), among names.
std::string LivePhotoMotion(const std::string &still, const std::vector<std::string> &names);

// "IMG_0001.AAE (an edit sidecar, not a picture)", in the program's language.
std::string LeftOutFileText(const TLeftOutFile &file);

} // namespace lorvane
