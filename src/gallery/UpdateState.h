#pragma once
// The record a run leaves in the thumbnail folder so that a later `lorvane-make --update` can
// tell which thumbnails and copies are still those a full run would make: for each image, the
// source file it was made from, the image files written (thumbnail, high-density thumbnail,
// display image, full-size JPEG) and the copy checked. One small
// tab-separated text file with a version line, read and written whole.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "MediaKind.h"

namespace lorvane {

// The state file's name in the thumbnail folder.
inline constexpr const char *UpdateStateFileName = ".lorvane-state";

// One version of a file. A write changes the modification and change times, a replacement
// the inode, a copy from elsewhere the device: any of them makes the stamp differ. The change
// time cannot be set back, so a content change whose modification time was restored still
// shows.
struct TFileStamp {
  int64_t Size = 0;
  int64_t ModifiedSec = 0;
  int64_t ModifiedNsec = 0;
  int64_t ChangedSec = 0;
  int64_t ChangedNsec = 0;
  uint64_t Inode = 0;
  uint64_t Device = 0;
  bool operator==(const TFileStamp &) const = default;
};

// The stamp of the regular file at the path; false when there is none. followLinks: a
// symbolic link counts as the file it names (sources); without it a link is no file of ours.
bool ReadFileStamp(const std::string &path, TFileStamp &stamp, bool followLinks);

// The most further images a page style makes of a photo that the record holds.
inline constexpr size_t RecordedStyleImages = 2;

// One item of a run whose thumbnail was written.
struct TStateRecord {
  TMediaKind Kind = TMediaKind::Still; // as planned: another kind makes the item again
  std::string FileName;
  TFileStamp Source; // taken before the thumbnail was made from it
  int ImageWidth = 0;
  int ImageHeight = 0;
  int ThumbWidth = 0;
  int ThumbHeight = 0;
  TFileStamp Thumb; // the thumbnail file as written
  // The other images made from the same decode as written; all zero where the run makes none:
  // the page style's further images in the order of its entry (PageStyles.h; the record holds
  // RecordedStyleImages of them), then the web version and a still's motion.
  std::array<TFileStamp, RecordedStyleImages> StyleImages;
  TFileStamp WebVersion;
  TFileStamp Motion;
  bool HasCopy = false; // the copy below was found equal in size and time to Source
  TFileStamp Copy;
};

// What the records are valid under. Thumbnails count only under the same options, copies only
// in the same original-copy folder, and nothing of another source folder.
struct TStateKey {
  std::string SourceFolder;
  std::string Thumbnails; // box, sharpening, quality and the maker's versions
  std::string CopyFolder; // empty when the run makes no copies
};

// The key of a run into outputFolder with these settings (SourceDirectory set).
TStateKey StateKeyFor(const std::string &outputFolder, const TAlbumSettings &settings);

struct TLoadedState {
  bool ThumbsValid = false;          // the thumbnail options were the same
  bool CopiesValid = false;          // the original-copy folder was the same
  std::string ThumbnailsKey;         // the key's thumbnail options as recorded
  std::vector<TStateRecord> Records; // sorted by FileName
  // The record of the name, or nullptr.
  const TStateRecord *Find(const std::string &fileName) const;
};

// Reads the state file against the key. Nothing (nullopt) when it is missing, of another
// version, damaged in any way, or of another source folder: the run then makes everything.
std::optional<TLoadedState> LoadUpdateState(const std::string &path, const TStateKey &key);

// The file's text: the version line, the key, one line per record, an end line with the count.
// The run writes it through a temporary file and a rename, with the rest of the album.
std::string UpdateStateText(const TStateKey &key, const std::vector<TStateRecord> &records);

} // namespace lorvane
