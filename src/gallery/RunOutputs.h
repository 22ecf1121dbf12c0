#pragma once
// Everything one run writes, planned once from the list and the settings. The run, the
// overwrite guard, --dry-run and --update all read this one description, so a new kind of
// output is added in one place.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"
#include "MediaKind.h"

namespace lorvane {

// The files made for one selected item. An empty path: the run makes no such file.
struct TItemOutputs {
  std::string FileName; // the source's name, without folder
  TMediaKind Kind = TMediaKind::Still;
  // The images of the picture, or of a clip's poster: the thumbnail, then the page style's
  // further images (PageStyles.h) in the order of its entry: for the gallery the
  // high-density thumbnail and the display image the viewer shows. Named after the source, with
  // the extension of each one's format (BoxImageFormat).
  std::string Thumb;
  std::vector<std::string> StyleImages;
  std::string Copy; // the copy of the original
  // Beside the copy (in the clip folder without copies, for a clip), the file the page
  // links in place of an original browsers do not show: a full-size JPEG of a still (HEIC),
  // the MP4 of a video.
  std::string WebVersion;
  // A still's motion as the page plays it; empty for an item without motion.
  std::string Motion;
  // Where the motion comes from: the Live Photo movie beside the still (a bare name), or
  // empty for the clip the still's own file carries (a Motion Photo).
  std::string MotionSource;
};

struct TRunOutputs {
  std::string ThumbFolder;
  std::vector<std::string> StyleImageFolders; // of the style's further images, in its order
  std::string CopyFolder;                     // empty: no copies
  // The web versions (a still's full-size JPEG, a video's MP4) and a still's motion go into
  // the copies' folder, made for them alone without copies; empty when the run has none.
  std::string ClipFolder;
  std::string Page;                      // empty: no page
  std::vector<std::string> SupportFiles; // files the page needs beside it
  std::string Autorun;                   // empty: no autorun.inf
  std::vector<TItemOutputs> Items;       // the selected entries in list order
  // With sub-folders (FolderTree.h): the sub-albums, parents first, each with its own folder,
  // page and subfolders and no Items: theirs are among Items above, named below the source
  // folder. Folders() and Files() take them in.
  std::vector<TRunOutputs> SubAlbums;
  std::string AlbumFolder; // a sub-album's folder in the output folder; empty for the top

  // The subfolders the run makes, parents first; a sub-album's folder before its own.
  std::vector<std::string> Folders() const;
  // Every file: the page, then per item its thumbnail, the style's further images, its copy,
  // its web version and its motion, then the support files and autorun.inf, then the
  // sub-albums' pages and support files.
  std::vector<std::string> Files() const;
  // position: 1-based among the selected entries.
  const TItemOutputs &Item(int position) const { return Items[size_t(position - 1)]; }
};

// settings: the run's. The list's unselected entries have no outputs.
TRunOutputs PlanRunOutputs(const std::vector<TListEntry> &entries, const std::string &outputFolder,
                           const TAlbumSettings &settings);

} // namespace lorvane
