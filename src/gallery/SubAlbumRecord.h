#pragma once
// The sub-albums a run over a folder tree made, listed beside its record in the top thumbnail
// folder, so that a later run drops the pages of sub-folders that are gone: a page of a folder
// no longer in the tree would stay reachable by an old link and show photos that are gone.
#include <string>
#include <vector>

#include "AlbumSettings.h"

namespace lorvane {

// The list's name in the top thumbnail folder, beside the run's record.
inline constexpr const char *SubAlbumListFileName = ".lorvane-albums";

// The sub-albums' folders below the output folder, one a line; none for a missing list. A
// line that would lead out of the output folder ("..", a leading "/") is not taken.
std::vector<std::string> ReadSubAlbumList(const std::string &path);
std::string SubAlbumListText(const std::vector<std::string> &folders);

// Removes what a run made of each earlier sub-album not among now: its page, its thumbnail
// and copy folders, then its folder and those above it that are left empty (and were
// sub-albums). Nothing else is touched; failures are let be.
void DropGoneSubAlbums(const std::string &outputFolder, const std::vector<std::string> &earlier,
                       const std::vector<std::string> &now, const TAlbumSettings &settings);

} // namespace lorvane
