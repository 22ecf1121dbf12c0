#pragma once
// A run over a folder tree as one run: every folder of the tree one part with its own page,
// thumbnail and copy folders in the output folder's mirror of the tree, and all their items
// one list, so that one pipeline, one budget, one record and one put-in-place serve them all.
// A folder alone (FlatFolderTree) is one part, planned as a run of that folder always was.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "FolderTree.h"
#include "ListEntry.h"
#include "RunOutputs.h"

namespace lorvane {

struct TAlbumPart {
  int Folder = 0;           // in the tree
  std::string SourceFolder; // where its files are
  std::string OutputFolder; // where its page and subfolders go
  std::string Prefix;       // its path below the top with "/"; empty for the top
  // The run's settings for its page: its own source folder, and for a sub-album its folder's
  // name as the title and no comment.
  TAlbumSettings Settings;
  TRunOutputs Outputs;                 // its page and folders (its items are in the whole plan's)
  size_t EntryBegin = 0, EntryEnd = 0; // its entries in TTreeRunPlan::Entries
  int First = 1;                       // the position of its first selected entry, 1-based
  int Count = 0;                       // its selected entries
};

struct TTreeRunPlan {
  // Every part's entries, the parts in make order, named below the top folder.
  std::vector<TListEntry> Entries;
  // The top's page and folders, the sub-albums' (SubAlbums), and every item of the tree named
  // below the top folder, in the order of Entries.
  TRunOutputs Outputs;
  std::vector<TAlbumPart> Parts;   // in the tree's make order: sub-albums before their parent, the top last
  std::vector<int> PartOfFolder;   // by folder of the tree: its part
  std::vector<int> PartOfPosition; // by selected entry (position - 1): its part

  // The part of the selected entry at position (1-based).
  const TAlbumPart &PartOf(int position) const;
};

// settings: the run's (the top's SourceDirectory set as the tree's source folder).
TTreeRunPlan PlanTreeRun(const TFolderTree &tree, const std::string &outputFolder,
                         const TAlbumSettings &settings);

} // namespace lorvane
