#pragma once
// What a folder offers an album: its pictures and clips in the list's order, each still with
// the Live Photo movie beside it as its motion (a ".mov" of the same name before the ending;
// when both carry Apple's content identifier, the same), and every other file with why it
// is left out.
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


// "IMG_0001.AAE (an edit sidecar, not a picture)", in the program's language.
std::string LeftOutFileText(const TLeftOutFile &file);

} // namespace lorvane
