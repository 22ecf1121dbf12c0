#pragma once
// The sub-albums a run over a folder tree made, listed beside its record in the top thumbnail
// folder, so that a later run drops the pages of sub-folders that are gone: a page of a folder
// no longer in the tree would stay reachable by an old link and show photos that are gone.
#include <string>
#include <unordered_map>
#include <vector>

#include "AlbumSettings.h"

namespace lorvane {

// The list's name in the top thumbnail folder, beside the run's record.
inline constexpr const char *SubAlbumListFileName = ".lorvane-albums";

// What the list holds: the sub-albums' folders below the output folder, and the day each
// photo of a sub-album was taken on as its card counted it, by its name below the source
// folder, so that --update need not read the headers of the photos it takes as they were.
struct TSubAlbumList {
  std::vector<std::string> Folders;
  std::unordered_map<std::string, std::string> Dates;
};

// Nothing for a missing list. A folder that would lead out of the output folder ("..", a
// leading "/") is not taken.
TSubAlbumList ReadSubAlbumList(const std::string &path);
// One line a folder ("album", tab, path) and a photo ("date", tab, name, tab, date).
std::string SubAlbumListText(const TSubAlbumList &list);

// Removes what a run made of each earlier sub-album not among now: its page, its thumbnail
// and copy folders, then its folder and those above it that are left empty (and were
// sub-albums). Nothing else is touched; failures are let be.
void DropGoneSubAlbums(const std::string &outputFolder, const std::vector<std::string> &earlier,
                       const std::vector<std::string> &now, const TAlbumSettings &settings);

} // namespace lorvane
