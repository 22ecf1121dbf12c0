#include "UpdatePlan.h"

#include "OutputLayout.h"
#include "PageStyles.h"

#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {

namespace {

bool SameModifiedTime(const TFileStamp &a, const TFileStamp &b) {
  return a.ModifiedSec == b.ModifiedSec && a.ModifiedNsec == b.ModifiedNsec;
}

bool SameFile(const TFileStamp &a, const TFileStamp &b) { return a.Inode == b.Inode && a.Device == b.Device; }

// An image made from the source: as written then, and not the source itself.
bool AsRecorded(const std::string &path, const TFileStamp &recorded, const TFileStamp &source) {
  TFileStamp now;
  // A symbolic link fails here, as links are not followed. The SameFile test also turns down a
  // hard link to the source, even where its stamp equals the recorded one.
  return ReadFileStamp(path, now, false) && now == recorded && !SameFile(now, source);
}

// An image made from the source as AsRecorded, or one the run does not make.
bool AsRecordedOrUnplanned(const std::string &path, const TFileStamp &recorded, const TFileStamp &source) {
  return path.empty() || AsRecorded(path, recorded, source);
}

} // namespace

TUpdatePlan::TUpdatePlan(bool update, const std::string &outputFolder, const TAlbumSettings &settings)
    : FUpdate(update), FSourceFolder(settings.SourceDirectory),
      FThumbFolder(ThumbFolderPath(outputFolder, settings)), FKey(StateKeyFor(outputFolder, settings)),
      FFormat(RunImageFormat(settings)) {
  const std::vector<TStyleImage> &images = RunPageStyle(settings).Images;
  for (size_t i = 1; i < images.size(); ++i)
    FStyleRules.push_back(images[i].Rule);
}

std::string TUpdatePlan::StatePath() const { return JoinPath(FThumbFolder, UpdateStateFileName); }

void TUpdatePlan::Decide(const TRunOutputs &outputs) {
  FEntries.clear();
  FOld.reset();
  struct stat st;
  FStateNotAFile = ::lstat(StatePath().c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (FUpdate) FOld = LoadUpdateState(StatePath(), FKey);
  FindFormerImages(outputs);
  for (const TItemOutputs &photo : outputs.Items) {
    TEntry &e = FEntries.emplace_back();
    e.Record.Kind = photo.Kind;
    e.Record.FileName = photo.FileName;
    e.CopyPath = photo.Copy;
    e.HaveSource = ReadFileStamp(JoinPath(FSourceFolder, photo.FileName), e.Record.Source, true);
    if (!FOld || !e.HaveSource) continue;
    const TStateRecord *old = FOld->Find(photo.FileName);
    if (!old || !(old->Source == e.Record.Source)) continue;
    e.Old = old;
    TFileStamp now;
    // Every image made from the same decode as written then: one emptied or replaced makes
    // them all again.
    const TFileStamp &source = e.Record.Source;
    bool styleImages = photo.StyleImages.size() <= old->StyleImages.size();
    for (size_t k = 0; styleImages && k < photo.StyleImages.size(); ++k)
      styleImages = AsRecorded(photo.StyleImages[k], old->StyleImages[k], source);
    e.ReuseThumb = FOld->ThumbsValid && old->Kind == photo.Kind &&
                   AsRecorded(photo.Thumb, old->Thumb, source) && styleImages &&
                   AsRecordedOrUnplanned(photo.WebVersion, old->WebVersion, source) &&
                   AsRecordedOrUnplanned(photo.Motion, old->Motion, source);
    // The copy as checked then; it keeps its source's size and modification time.
    e.ReuseCopy = FOld->CopiesValid && old->HasCopy && !photo.Copy.empty() &&
                  ReadFileStamp(photo.Copy, now, false) && now == old->Copy &&
                  now.Size == e.Record.Source.Size && SameModifiedTime(now, e.Record.Source);
  }
}

void TUpdatePlan::FindFormerImages(const TRunOutputs &outputs) {
  FFormerImages.clear();
  // A full run reads the record only for this, and never from something other than a file.
  if (FStateNotAFile) return;
  const std::optional<TLoadedState> loaded = FUpdate ? FOld : LoadUpdateState(StatePath(), FKey);
  if (!loaded) return;
  const TImageFormat former = RecordedImageFormat(loaded->ThumbnailsKey);
  if (former == FFormat) return;
  // Only files this run does not write itself, and never a source.
  std::set<std::string> planned;
  for (const std::string &file : outputs.Files())
    planned.insert(file);
  for (const TStateRecord &record : loaded->Records) {
    std::vector<std::pair<std::string, const TFileStamp *>> images{
        {JoinPath(FThumbFolder, ImageOutputName(record.FileName, former)), &record.Thumb}};
    for (size_t k = 0; k < outputs.StyleImageFolders.size() && k < record.StyleImages.size(); ++k) {
      const TImageFormat format = k < FStyleRules.size() ? BoxImageFormat(FStyleRules[k], former) : former;
      images.push_back({JoinPath(outputs.StyleImageFolders[k], ImageOutputName(record.FileName, format)),
                        &record.StyleImages[k]});
    }
    for (const auto &[path, stamp] : images)
      if (!planned.count(path) && AsRecorded(path, *stamp, record.Source))
        FFormerImages.push_back({path, *stamp, record.Source});
  }
}

void TUpdatePlan::RemoveFormerImages() const {
  // Checked again: a file changed since Decide is no longer the one recorded.
  for (const TFormerImage &image : FFormerImages)
    if (AsRecorded(image.Path, image.Recorded, image.Source)) ::unlink(image.Path.c_str());
}

int TUpdatePlan::ThumbsToMake() const {
  int n = 0;
  for (const TEntry &e : FEntries)
    if (!e.ReuseThumb) ++n;
  return n;
}

int TUpdatePlan::CopiesToReuse() const {
  int n = 0;
  for (const TEntry &e : FEntries)
    if (e.ReuseCopy) ++n;
  return n;
}

// Needs a position for which ReusesThumb is true: otherwise Old may be null.
TThumbnailResult TUpdatePlan::ReusedResult(int position, const std::string &sourcePath) const {
  const TStateRecord &old = *FEntries[size_t(position - 1)].Old;
  TThumbnailResult result;
  result.Ok = true;
  result.FileName = sourcePath;
  result.ImageWidth = old.ImageWidth;
  result.ImageHeight = old.ImageHeight;
  result.StatusText = PixelsStatusText(old.ImageWidth, old.ImageHeight);
  return result;
}

void TUpdatePlan::TakeReused(int position, TThumbEntry &entry) {
  TEntry &e = FEntries[size_t(position - 1)];
  const TStateRecord &old = *e.Old;
  entry.ImageWidth = old.ImageWidth;
  entry.ImageHeight = old.ImageHeight;
  entry.ThumbWidth = old.ThumbWidth;
  entry.ThumbHeight = old.ThumbHeight;
  // Decide found the old Source equal to the new stamp, so the whole record can be taken over. Its
  // copy part stays only if the copy is reused too; RecordCopies may fill it again.
  e.Record = old;
  e.Record.HasCopy = e.ReuseCopy;
  if (!e.ReuseCopy) e.Record.Copy = TFileStamp();
  e.Recorded = true;
}

void TUpdatePlan::RecordMade(int position, const TThumbEntry &entry) {
  TEntry &e = FEntries[size_t(position - 1)];
  e.Recorded = false;
  // Without a source stamp a later run could not tell whether the source changed, so such a photo
  // is never recorded.
  e.Made = e.HaveSource;
  if (!e.Made) return;
  e.Record.ImageWidth = entry.ImageWidth;
  e.Record.ImageHeight = entry.ImageHeight;
  e.Record.ThumbWidth = entry.ThumbWidth;
  e.Record.ThumbHeight = entry.ThumbHeight;
  e.Record.HasCopy = e.ReuseCopy;
  e.Record.Copy = e.ReuseCopy ? e.Old->Copy : TFileStamp();
}

void TUpdatePlan::ForgetMade(int position) {
  TEntry &e = FEntries[size_t(position - 1)];
  e.Made = false;
  e.Recorded = false;
}

void TUpdatePlan::StampPlaced(const TRunOutputs &outputs) {
  for (size_t i = 0; i < FEntries.size(); ++i) {
    TEntry &e = FEntries[i];
    if (!e.Made) continue;
    e.Made = false;
    const TItemOutputs &photo = outputs.Items[i];
    bool stamped = true;
    const auto stamp = [&](const std::string &path, TFileStamp &into) {
      into = TFileStamp();
      if (path.empty()) return;
      stamped = stamped && ReadFileStamp(path, into, false) && !SameFile(into, e.Record.Source);
    };
    stamp(photo.Thumb, e.Record.Thumb);
    e.Record.StyleImages = {};
    for (size_t k = 0; k < photo.StyleImages.size() && k < e.Record.StyleImages.size(); ++k)
      stamp(photo.StyleImages[k], e.Record.StyleImages[k]);
    stamp(photo.WebVersion, e.Record.WebVersion);
    stamp(photo.Motion, e.Record.Motion);
    e.Recorded = stamped;
  }
}

std::vector<TListEntry> TUpdatePlan::CopyList(const std::vector<TListEntry> &entries) const {
  std::vector<TListEntry> list = entries;
  size_t index = 0;
  // FEntries covers selected entries only, so index moves on only for those: with selected,
  // unselected, selected, the third entry uses FEntries[1]. The selection must be the one Decide's
  // outputs were planned from.
  for (TListEntry &listEntry : list)
    if (listEntry.Selected && FEntries[index++].ReuseCopy) listEntry.Selected = false;
  return list;
}

void TUpdatePlan::RecordCopies() {
  for (TEntry &e : FEntries) {
    if (!e.Recorded || e.ReuseCopy || e.CopyPath.empty()) continue;
    TFileStamp copy;
    // Only size and modification time are compared, since a copy has its own inode and change
    // time.
    if (ReadFileStamp(e.CopyPath, copy, false) && copy.Size == e.Record.Source.Size &&
        SameModifiedTime(copy, e.Record.Source)) {
      e.Record.HasCopy = true;
      e.Record.Copy = copy;
    }
  }
}

std::string TUpdatePlan::StateText() const {
  std::vector<TStateRecord> records;
  records.reserve(FEntries.size());
  for (const TEntry &e : FEntries)
    if (e.Recorded) records.push_back(e.Record);
  return UpdateStateText(FKey, records);
}

} // namespace lorvane
