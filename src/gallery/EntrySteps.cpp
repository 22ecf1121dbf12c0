#include "EntrySteps.h"

#include "ClipHeader.h"
#include "FileInfo.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "ReplaceFile.h"

namespace lorvane {

TThumbEntry BeginEntry(const std::string &fileName, int position, const std::string &sourceDirectory,
                       const TItemOutputs &outputs) {
  TThumbEntry entry;
  entry.FileName = fileName;
  entry.Kind = outputs.Kind;
  entry.SourcePath = JoinPath(sourceDirectory, fileName);
  entry.ThumbPath = outputs.Thumb;
  entry.ImageName = FileNameOf(outputs.Thumb);
  // Beside the copy, the web version is named after the source (ImageOutputName for a still's JPEG).
  entry.LinkName = outputs.WebVersion.empty() ? fileName : FileNameOf(outputs.WebVersion);
  if (!outputs.Motion.empty()) entry.MotionName = FileNameOf(outputs.Motion);
  entry.Position = position;
  return entry;
}

TThumbnailOptions ThumbnailOptionsFor(const TAlbumSettings &settings) {
  TThumbnailOptions options;
  options.BoxWidth = settings.ThumbSizeX;
  options.BoxHeight = settings.ThumbSizeY;
  options.SharpenOn = settings.SharpenOn;
  options.SharpenStrong = settings.SharpenStrong;
  options.Exact = settings.ExactThumbnails;
  // A colour value is 0x00BBGGRR; the matte is 0xRRGGBB.
  const uint32_t back = uint32_t(settings.BackColor.Value);
  // Red and blue change places, green stays: 0x00FF8000 becomes 0x0080FF.
  options.Matte = (back & 0xFF) << 16 | (back & 0xFF00) | (back >> 16 & 0xFF);
  return options;
}

TMakeOptions MakeOptionsFor(const TAlbumSettings &settings) {
  TMakeOptions options;
  options.Thumb = ThumbnailOptionsFor(settings);
  options.Quality = ThumbnailQuality(settings.QualityOn, settings.QualityValue);
  options.Format = RunImageFormat(settings);
  options.Images.clear();
  for (const TStyleImage &image : RunPageStyle(settings).Images)
    options.Images.push_back(image.Rule);
  options.DisplayWidth = settings.DisplaySizeX;
  options.DisplayHeight = settings.DisplaySizeY;
  options.WebVersions = MakesFullSizeJpegs(settings);
  options.Clips.MaxSize = settings.VideoMaxSize;
  options.Clips.Crf = settings.VideoCrf;
  options.Clips.Preset = settings.VideoPreset;
  return options;
}

TThumbnailResult MakeEntryThumbnail(const TThumbEntry &entry, const TAlbumSettings &settings) {
  return MakeThumbnail(entry.SourcePath, ThumbnailOptionsFor(settings));
}

// One direction is enough: with a box of 160 x 120, an image of 800 x 120 is too small because 120
// >= 120.
bool IsTooSmall(int imageWidth, int imageHeight, int boxWidth, int boxHeight) {
  return boxHeight >= imageHeight || boxWidth >= imageWidth;
}

namespace {
void TakeSizes(TThumbEntry &entry, const TThumbnailResult &result) {
  entry.ImageWidth = result.ImageWidth;
  entry.ImageHeight = result.ImageHeight;
  entry.ThumbWidth = result.Thumb.Width();
  entry.ThumbHeight = result.Thumb.Height();
  entry.DateTaken = result.DateTaken;
  entry.Camera = result.Camera;
  entry.Caption = result.Caption;
}
} // namespace

bool SaveEntryThumbnail(TThumbEntry &entry, const TThumbnailResult &result, const TAlbumSettings &settings) {
  TakeSizes(entry, result);
  const std::vector<uint8_t> jpeg = EncodeThumbnail(
      result.Thumb, ThumbnailQuality(settings.QualityOn, settings.QualityValue), result.IccProfile);
  // An empty encoding stops here, before the file already at that path is touched.
  return !jpeg.empty() && WriteFileReplacing(entry.ThumbPath, jpeg);
}

bool SaveEntryEncoded(TThumbEntry &entry, const TThumbnailResult &result, const std::vector<uint8_t> &jpeg,
                      TStagedFiles &staged) {
  TakeSizes(entry, result);
  // The run has refused before when a thumbnail would take a source's place.
  return !jpeg.empty() && staged.Write(entry.ThumbPath, jpeg);
}

bool SaveGalleryImages(const TItemOutputs &outputs, TMadeItem &made, TStagedFiles &staged) {
  const auto save = [&staged](const std::string &path, const std::vector<uint8_t> &jpeg) {
    return path.empty() || (!jpeg.empty() && staged.Write(path, jpeg));
  };
  for (size_t i = 0; i < outputs.StyleImages.size(); ++i)
    if (!save(outputs.StyleImages[i],
              i < made.StyleFiles.size() ? made.StyleFiles[i] : std::vector<uint8_t>()))
      return false;
  // A clip's MP4 is a file made already: it is put in place with the rest.
  if (!made.WebVersionClip.Empty()) {
    if (outputs.WebVersion.empty()) return false;
    staged.Adopt(made.WebVersionClip.Release(), outputs.WebVersion);
  } else if (!save(outputs.WebVersion, made.WebVersionFile)) {
    return false;
  }
  if (!made.MotionClip.Empty() && !outputs.Motion.empty())
    staged.Adopt(made.MotionClip.Release(), outputs.Motion);
  return true;
}

void WriteEntryCell(TPageWriter &page, TThumbEntry &entry, const TAlbumSettings &settings, bool reused) {
  if (settings.ShowFileSize) entry.FileSize = ReadFileSize(entry.SourcePath);
  // The viewer's caption shows the date with the size, its panel the camera, and the photo's
  // own caption names it. A photo made in this run brought them from its decode; for one
  // --update reused, the header alone is read (a video's from its container).
  const TPageStyleEntry &style = RunPageStyle(settings);
  const bool showsDate = style.ShowsDate && settings.ShowPictureSize;
  if (reused && (showsDate || style.CameraFile || style.ShowsOwnCaption)) {
    TImageHeader header;
    TClipHeader clip;
    TReadRefusal why;
    if (entry.Kind != TMediaKind::Video && ReadImageHeader(TImageInput::File(entry.SourcePath), header)) {
      entry.DateTaken = header.DateTaken;
      entry.Camera = header.Camera;
      entry.Caption = header.Caption;
    } else if (entry.Kind == TMediaKind::Video &&
               ReadClipHeader(TClipInput::File(entry.SourcePath), clip, why)) {
      entry.DateTaken = clip.DateTaken;
      entry.Duration = clip.Duration;
      entry.Caption = clip.Title;
    }
  }
  if (!showsDate) entry.DateTaken.clear();
  if (!style.CameraFile) entry.Camera = {};
  if (!style.ShowsOwnCaption) entry.Caption.clear();
  page.WriteEntry(entry);
}

} // namespace lorvane
