#pragma once
// Everything one run writes, planned once from the list and the settings. The run, the
// overwrite guard, --dry-run and --update all read this one description, so a new kind of
// output is added in one place.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"

namespace lorvane {

// The files made for one selected photo. An empty path: the run makes no such file.
struct TPhotoOutputs {
  std::string FileName; // the source's name, without folder
  std::string Thumb;
  // The page style's further images (PageStyles.h), in the order of its entry: for the gallery
  // the high-density thumbnail and the display image the viewer shows.
  std::vector<std::string> StyleImages;
  std::string Copy; // the copy of the original
  // Beside the copy of a photo browsers do not show (HEIC): a full-size JPEG, which the page
  // links instead.
  std::string WebVersion;
};

struct TRunOutputs {
  std::string ThumbFolder;
  std::vector<std::string> StyleImageFolders; // of the style's further images, in its order
  std::string CopyFolder;                     // empty: no copies
  std::string Page;                           // empty: no page
  std::vector<std::string> SupportFiles;      // files the page needs beside it
  std::string Autorun;                        // empty: no autorun.inf
  std::vector<TPhotoOutputs> Photos;          // the selected entries in list order

  // The subfolders the run makes, parents first.
  std::vector<std::string> Folders() const;
  // Every file: the page, then per photo its thumbnail, the style's further images, its copy
  // and full-size JPEG, then the support files and autorun.inf.
  std::vector<std::string> Files() const;
  // position: 1-based among the selected entries.
  const TPhotoOutputs &Photo(int position) const { return Photos[size_t(position - 1)]; }
};

// settings: the run's. The list's unselected entries have no outputs.
TRunOutputs PlanRunOutputs(const std::vector<TListEntry> &entries, const std::string &outputFolder,
                           const TAlbumSettings &settings);

} // namespace lorvane
