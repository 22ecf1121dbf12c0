#pragma once
// Which thumbnails and copies a run makes again and which it takes as they are, and the
// record it leaves for the next run. A full run makes everything and records it; an update
// run (`lorvane-make --update`) takes a thumbnail or copy as it is only when the record shows
// it, and its source, unchanged since a run with the same options made it.
#include <optional>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ImageFormat.h"
#include "ListEntry.h"
#include "PageStyles.h"
#include "RunOutputs.h"
#include "ThumbEntry.h"
#include "Thumbnail.h"
#include "UpdateState.h"

namespace lorvane {

class TUpdatePlan {
public:
  // settings: the run's, with SourceDirectory set. update false: everything is made.
  TUpdatePlan(bool update, const std::string &outputFolder, const TAlbumSettings &settings);

  // Decides for every planned photo, in list order, and stamps each source. Reads the state
  // file when updating; writes nothing. A thumbnail is reused only when every other image
  // made from the same decode (high-density thumbnail, display image) is there as well.
  void Decide(const TRunOutputs &outputs);

  std::string StatePath() const;
  // Updating, and the state file could be used.
  bool StateUsable() const { return FOld.has_value(); }
  // Something other than a regular file (a folder, a FIFO) stands at the state file's name:
  // it is not read, and the record cannot be saved over a folder.
  bool StateNotAFile() const { return FStateNotAFile; }
  // position: 1-based among the selected entries, as TThumbEntry::Position.
  bool ReusesThumb(int position) const { return FEntries[size_t(position - 1)].ReuseThumb; }
  bool ReusesCopy(int position) const { return FEntries[size_t(position - 1)].ReuseCopy; }
  int ThumbsToMake() const;
  int CopiesToReuse() const;

  // What MakeThumbnail gave when the reused thumbnail was made: Ok, the picture's size and its
  // status text. The thumbnail itself is not decoded: Thumb stays empty.
  TThumbnailResult ReusedResult(int position, const std::string &sourcePath) const;
  // The recorded sizes into the entry; the record goes on into the next state.
  void TakeReused(int position, TThumbEntry &entry);
  // The entry's thumbnail was written: recorded with its source as stamped before it was made,
  // and with the files made as StampPlaced finds them.
  void RecordMade(int position, const TThumbEntry &entry);
  // The entry's files did not take their places after all: no record.
  void ForgetMade(int position);
  // After the run put its files in place (a rename changes a file's change time): the stamps
  // of the files made. An entry whose thumbnail is not there, or is its source, is not recorded.
  void StampPlaced(const TRunOutputs &outputs);

  // The list with the entries whose copies are reused unselected: what the copy step copies.
  std::vector<TListEntry> CopyList(const std::vector<TListEntry> &entries) const;
  // After the copies are in place: a copy found equal in size and modification time to its
  // source, as stamped before the run, is recorded. A copy kept or not made is not, and is
  // tried again.
  void RecordCopies();

  // After the new album is in place: the images the run before made in another format
  // (recorded, as written then), which no page of this run shows, are removed. Decide found
  // them, in a full run as in an update.
  void RemoveFormerImages() const;

  // The state file's text: the records of the thumbnails and copies found in place. The run
  // stages it with its other files; when it cannot be written, the file before stays: its
  // records are still true of every file whose stamp they match.
  std::string StateText() const;

private:
  struct TEntry {
    TStateRecord Record;  // FileName and Source set by Decide, the rest once made or reused
    std::string CopyPath; // empty when the run makes no copies
    bool HaveSource = false;
    bool Recorded = false;
    bool Made = false; // recorded once its files are stamped in place
    bool ReuseThumb = false;
    bool ReuseCopy = false;
    const TStateRecord *Old = nullptr;
  };

  bool FUpdate;
  std::string FSourceFolder;
  std::string FThumbFolder;
  TStateKey FKey;
  TImageFormat FFormat;              // of the images this run makes
  std::vector<TBoxRule> FStyleRules; // of the style's further images, in its order
  std::optional<TLoadedState> FOld;
  bool FStateNotAFile = false;
  std::vector<TEntry> FEntries; // the selected entries in list order
  struct TFormerImage {
    std::string Path;
    TFileStamp Recorded;
    TFileStamp Source;
  };
  std::vector<TFormerImage> FFormerImages;
  void FindFormerImages(const TRunOutputs &outputs);
};

} // namespace lorvane
