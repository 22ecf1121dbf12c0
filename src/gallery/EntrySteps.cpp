#include "EntrySteps.h"

#include "FileInfo.h"
#include "OutputLayout.h"
#include "ReplaceFile.h"

namespace lorvane {

TThumbEntry BeginEntry(const std::string &fileName, int position, const std::string &sourceDirectory,
                       const std::string &thumbFolder) {
  TThumbEntry entry;
  entry.FileName = fileName;
  entry.SourcePath = JoinPath(sourceDirectory, fileName);
  entry.ThumbPath = JoinPath(thumbFolder, fileName);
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
  return options;
}

TThumbnailResult MakeEntryThumbnail(const TThumbEntry &entry, const TAlbumSettings &settings) {
  return MakeThumbnail(entry.SourcePath, ThumbnailOptionsFor(settings));
}

bool IsTooSmall(int imageWidth, int imageHeight, int boxWidth, int boxHeight) {
  return boxHeight >= imageHeight || boxWidth >= imageWidth;
}

namespace {
void TakeSizes(TThumbEntry &entry, const TThumbnailResult &result) {
  entry.ImageWidth = result.ImageWidth;
  entry.ImageHeight = result.ImageHeight;
  entry.ThumbWidth = result.Thumb.Width();
  entry.ThumbHeight = result.Thumb.Height();
}
} // namespace

bool SaveEntryThumbnail(TThumbEntry &entry, const TThumbnailResult &result, const TAlbumSettings &settings) {
  return SaveEntryEncoded(entry, result,
                          EncodeThumbnail(result.Thumb,
                                          ThumbnailQuality(settings.QualityOn, settings.QualityValue),
                                          result.IccProfile));
}

bool SaveEntryEncoded(TThumbEntry &entry, const TThumbnailResult &result, const std::vector<uint8_t> &jpeg) {
  TakeSizes(entry, result);
  // The run has refused before when a thumbnail would take a source's place.
  return !jpeg.empty() && WriteFileReplacing(entry.ThumbPath, jpeg);
}

void WriteEntryCell(TPageWriter &page, TThumbEntry &entry, const TAlbumSettings &settings) {
  if (settings.ShowFileSize) entry.FileSize = ReadFileSize(entry.SourcePath);
  page.WriteThumbCell(entry);
}

} // namespace lorvane
