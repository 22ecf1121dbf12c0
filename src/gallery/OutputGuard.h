#pragma once
// What a run checks and tidies before it writes anything into its output folder.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"

namespace lorvane {

// Every file the run would write: the page, the thumbnails, the copies and autorun.inf,
// as the settings ask for them.
std::vector<std::string> RunTargetPaths(const std::vector<TListEntry> &entries,
                                        const std::string &outputFolder, const TAlbumSettings &settings);

// Throws EUserError (OutputOnSourceText) when one of the run's files would take the place
// of a selected source: the same directory entry, reached by any path. A link in a target's
// place is no clash: the run replaces the link, not what it points to.
void RefuseTargetsOnSources(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                            const std::string &outputFolder, const TAlbumSettings &settings);

// Removes the temporary files an earlier, killed run left in the output, thumbnail and copy
// folders (Lorvane's own temporary names only).
void RemoveRunLeftovers(const std::string &outputFolder, const TAlbumSettings &settings);

} // namespace lorvane
