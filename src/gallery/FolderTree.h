#pragma once
// A folder and the folders below it as one album of albums: the top folder's list entries,
// then every folder below that holds pictures or videos (or holds such a folder) as a
// sub-album of all its media. Folders the album must not take are left out, each with why.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "FolderItems.h"
#include "ListEntry.h"

namespace lorvane {

struct TTreeFolder {
  std::string Path;          // below the top folder, parts joined by "/"; empty for the top
  std::string Title;         // the folder's own name; empty for the top
  std::string OutputPath;    // below the output folder, each part unique and web-safe; empty for the top
  int Parent = -1;           // index in TFolderTree::Folders; -1 for the top
  std::vector<int> Children; // in the album's order (OrderSubAlbums)
  std::vector<TListEntry> Entries;   // the top's as given; a sub-album's media, all selected
  std::vector<TLeftOutFile> LeftOut; // the folder's files that are no item
};

enum class TLeftOutFolderReason {
  Hidden,       // its name begins with "."
  AlbumOwn,     // a thumbnail or copy folder of an album (this run's names, or an earlier run's)
  RunRecord,    // holds the record of an earlier run
  OutputFolder, // the output folder of this run
  LinkedTwice,  // reached a second time through a link
  Unreadable,   // could not be listed; Error says why
  Vanished,     // was there when the run began and was gone when its photos were made
};

struct TLeftOutFolder {
  std::string Path; // below the top folder
  TLeftOutFolderReason Reason = TLeftOutFolderReason::Hidden;
  int Error = 0; // errno of an unreadable folder
};

struct TFolderTree {
  // The top first, then the folders below it as found; each folder's Children give the order.
  std::vector<TTreeFolder> Folders;
  std::vector<TLeftOutFolder> LeftOut; // in the order found
  std::string SourceFolder;            // the top folder

  // 0 for the top.
  int Depth(int folder) const;
  // The folders below the top that hold pictures or videos, or such folders.
  bool HasSubAlbums() const { return Folders.size() > 1; }
  // The folders, children before their parent (the top last): the order a run makes them, so
  // that every page's sub-albums are made before it.
  std::vector<int> MakeOrder() const;
  // Every selected item of every folder.
  int SelectedCount() const;
};

// The tree below topFolder. topEntries: the top folder's own list, as the window or the
// command line has it. outputFolder: left out where the tree reaches it. settings: the
// names of the album's own folders (thumbnails, copies) and of its page, which the output
// names of sub-albums keep clear of. An empty folder, or one with nothing but empty folders,
// is no sub-album and needs no word.
TFolderTree ScanFolderTree(const std::string &topFolder, std::vector<TListEntry> topEntries,
                           const std::string &outputFolder, const TAlbumSettings &settings);
// The top folder alone, as a run without sub-folders takes it.
TFolderTree FlatFolderTree(const std::string &topFolder, std::vector<TListEntry> topEntries);

// Puts every folder's sub-albums and a sub-album's media in the settings' order ([Make]
// Order): by name, or by when they were taken, a folder by the earliest item in it or below
// it. The top's own entries stay in the list's order.
void OrderSubAlbums(TFolderTree &tree, const TAlbumSettings &settings);

// A folder's name as it can stand in an address on every server, a CD and file://: bytes
// that are not UTF-8, control characters and \ : * ? " < > | # % & become "_", blanks and
// dots at the end are dropped; never empty.
std::string WebSafeFolderName(const std::string &name);

// "Kyoto/.cache (hidden folder)", in the program's language.
std::string LeftOutFolderText(const TLeftOutFolder &folder);

} // namespace lorvane
