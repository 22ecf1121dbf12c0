#include "RunOutputs.h"

#include "ImageFolderScan.h"
#include "MotionPhoto.h"
#include "OutputLayout.h"
#include "PageStyles.h"

namespace lorvane {

namespace {

// A Motion Photo: the still's file carries an MP4 after its picture.
bool HasEmbeddedMotion(const std::string &path) {
  TClipInput clip;
  return FindEmbeddedClip(path, clip);
}

// An empty folder gives an empty path rather than a bare name, so a run without a copy folder
// plans neither copies nor full-size JPEGs.
std::string PathIn(const std::string &folder, const std::string &name) {
  return folder.empty() ? std::string() : JoinPath(folder, name);
}

void AddIfSet(std::vector<std::string> &list, const std::string &path) {
  if (!path.empty()) list.push_back(path);
}

} // namespace

std::vector<std::string> TRunOutputs::Folders() const {
  std::vector<std::string> folders{ThumbFolder};
  for (const std::string &folder : StyleImageFolders)
    if (folder != ThumbFolder) folders.push_back(folder);
  AddIfSet(folders, CopyFolder);
  if (ClipFolder != CopyFolder) AddIfSet(folders, ClipFolder);
  for (const TRunOutputs &album : SubAlbums) {
    folders.push_back(album.AlbumFolder);
    for (std::string &folder : album.Folders())
      folders.push_back(std::move(folder));
  }
  return folders;
}

std::vector<std::string> TRunOutputs::Files() const {
  std::vector<std::string> files;
  AddIfSet(files, Page);
  for (const TItemOutputs &photo : Items) {
    AddIfSet(files, photo.Thumb);
    for (const std::string &image : photo.StyleImages)
      files.push_back(image);
    AddIfSet(files, photo.Copy);
    AddIfSet(files, photo.WebVersion);
    AddIfSet(files, photo.Motion);
  }
  for (const std::string &file : SupportFiles)
    files.push_back(file);
  AddIfSet(files, Autorun);
  for (const TRunOutputs &album : SubAlbums)
    for (std::string &file : album.Files())
      files.push_back(std::move(file));
  return files;
}

TRunOutputs PlanRunOutputs(const std::vector<TListEntry> &entries, const std::string &outputFolder,
                           const TAlbumSettings &settings) {
  TRunOutputs outputs;
  outputs.ThumbFolder = ThumbFolderPath(outputFolder, settings);
  const std::vector<TStyleImage> &images = RunPageStyle(settings).Images;
  for (size_t i = 1; i < images.size(); ++i)
    outputs.StyleImageFolders.push_back(
        *images[i].Subfolder ? JoinPath(outputs.ThumbFolder, images[i].Subfolder) : outputs.ThumbFolder);
  if (CopiesOriginals(settings)) outputs.CopyFolder = OriginalFolderPath(outputFolder, settings);
  if (settings.MakeHTML) outputs.Page = PagePath(outputFolder, settings);
  if (const char *cameraFile = RunPageStyle(settings).CameraFile; cameraFile && settings.MakeHTML)
    outputs.SupportFiles.push_back(JoinPath(outputs.ThumbFolder, cameraFile));
  if (CopiesOriginals(settings) && settings.PageKind == pkCDROM) outputs.Autorun = AutorunPath(outputFolder);
  const TImageFormat format = RunImageFormat(settings);
  for (const TListEntry &entry : entries) {
    if (!entry.Selected) continue;
    TItemOutputs &photo = outputs.Items.emplace_back();
    photo.FileName = entry.FileName;
    photo.Kind = MediaKindOfName(entry.FileName);
    // The images are named after the source with their format's extension (a JPEG keeps its
    // name as a JPEG image); the display image and the full-size one beside the copy are JPEG.
    photo.Thumb = JoinPath(outputs.ThumbFolder, ImageOutputName(entry.FileName, format));
    for (size_t i = 1; i < images.size(); ++i)
      photo.StyleImages.push_back(
          JoinPath(outputs.StyleImageFolders[i - 1],
                   ImageOutputName(entry.FileName, BoxImageFormat(images[i].Rule, format))));
    photo.Copy = PathIn(outputs.CopyFolder, entry.FileName);
    // A clip's MP4, a still's full-size JPEG and its motion go beside the copies, in the copies'
    // folder made for them alone without copies: the page (on every target) addresses them there.
    const std::string clipFolder = OriginalFolderPath(outputFolder, settings);
    if (photo.Kind == TMediaKind::Video) {
      photo.WebVersion = JoinPath(clipFolder, entry.FileName + ".mp4");
    } else {
      if (NeedsWebVersion(entry.FileName) && MakesFullSizeJpegs(settings))
        photo.WebVersion = JoinPath(clipFolder, ImageOutputName(entry.FileName));
      if (!entry.Motion.empty()) {
        photo.Kind = TMediaKind::StillWithMotion;
        photo.MotionSource = entry.Motion;
        photo.Motion = JoinPath(clipFolder, entry.Motion + ".mp4");
      } else if (HasEmbeddedMotion(JoinPath(settings.SourceDirectory, entry.FileName))) {
        photo.Kind = TMediaKind::StillWithMotion;
        photo.Motion = JoinPath(clipFolder, entry.FileName + ".mp4");
      }
    }
  }
  for (const TItemOutputs &item : outputs.Items)
    if (!item.Motion.empty() || !item.WebVersion.empty())
      outputs.ClipFolder = OriginalFolderPath(outputFolder, settings);
  return outputs;
}

} // namespace lorvane
