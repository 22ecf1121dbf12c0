#pragma once
// What a run checks and tidies before it writes anything into its output folder.
#include <string>
#include <vector>

#include "ListEntry.h"
#include "RunOutputs.h"

namespace lorvane {

// Throws EUserError (OutputOnSourceText) when one of the run's files would take the place
// of a selected source: the same directory entry, reached by any path. A link in a target's
// place is no clash: the run replaces the link, not what it points to.
void RefuseTargetsOnSources(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                            const TRunOutputs &outputs);

// Removes the temporary files an earlier, killed run left in the output folder and the run's
// subfolders (Lorvane's own temporary names only).
void RemoveRunLeftovers(const std::string &outputFolder, const TRunOutputs &outputs);

} // namespace lorvane
