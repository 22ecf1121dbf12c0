#pragma once
// --dry-run: what a run would use and write, printed; nothing is written.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "CliOptions.h"
#include "FolderItems.h"
#include "FolderTree.h"
#include "ListEntry.h"

namespace lorvane {

struct TBatchPlan {
  std::string SettingsFile;
  std::string SourceFolder;
  std::string OutputFolder;
  TAlbumSettings Settings; // as the run takes them
  std::vector<TListEntry> Entries;
  // With sub-folders (--recursive, [Make] SubFolders=1): the tree, its top's entries Entries.
  bool Recursive = false;
  TFolderTree Tree;
  // FILEs were named: the entries are in the order given, not the settings' order.
  bool GivenOrder = false;
  TExistingCopies Existing = ecAsk;
  int Jobs = 1;              // worker threads making thumbnails
  uint64_t DecodeBudget = 0; // bytes; 0: the default
  // Make again only what changed since the last run.
  bool Update = false;
  // The output folder is to be made (with its parents) before the run: --output named one
  // that is not there.
  bool MakeOutputFolder = false;
  // The folder's files that are no item (no FILE arguments), or the FILEs that are none.
  std::vector<TLeftOutFile> LeftOut;
  bool NamedLeftOut = false;
};

// The effective settings, then one line per folder made and file written ("mkdir", "write",
// "copy"), and "skip" for an image the run would skip, judged from its header.
void PrintDryRun(std::ostream &out, const TBatchPlan &plan);

} // namespace lorvane
