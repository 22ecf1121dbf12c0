#pragma once
// What a run checks and tidies before it writes anything into its output folder.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"
#include "RunOutputs.h"

namespace lorvane {

// Throws EUserError (OutputOnSourceText) when one of the run's files would take the place
// of a selected source: the same directory entry, reached by any path. A link in a target's
// place is no clash: the run replaces the link, not what it points to.
void RefuseTargetsOnSources(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                            const TRunOutputs &outputs);

// Removes the temporary files an earlier, killed run left in the output folder and every
// subfolder Lorvane writes under these settings, whatever this run's style and page kind:
// the thumbnail folder, its 2x and display folders and the copy folder (Lorvane's own
// temporary names only).
void RemoveRunLeftovers(const std::string &outputFolder, const TRunOutputs &outputs,
                        const TAlbumSettings &settings);

// Throws EUserError (OutputFoldersSameText) when two of the run's folders (thumbnails,
// high-density thumbnails, display images, copies) are one folder, by name or through a link:
// the files of one kind would take the places of the other's.
void RefuseSharedOutputFolders(const TRunOutputs &outputs);

} // namespace lorvane
