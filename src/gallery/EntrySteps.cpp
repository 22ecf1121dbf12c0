#include "EntrySteps.h"

#include "FileInfo.h"
#include "OutputLayout.h"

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

TThumbnailResult MakeEntryThumbnail(const TThumbEntry &entry, const TAlbumSettings &settings) {
  TThumbnailOptions options;
  options.BoxWidth = settings.ThumbSizeX;
  options.BoxHeight = settings.ThumbSizeY;
  options.SharpenOn = settings.SharpenOn;
  options.SharpenStrong = settings.SharpenStrong;
  return MakeThumbnail(entry.SourcePath, options);
}

bool IsTooSmall(int imageWidth, int imageHeight, const TAlbumSettings &settings) {
  return settings.ThumbSizeY >= imageHeight || settings.ThumbSizeX >= imageWidth;
}

void SaveEntryThumbnail(TThumbEntry &entry, const TThumbnailResult &result, const TAlbumSettings &settings) {
  entry.ImageWidth = result.ImageWidth;
  entry.ImageHeight = result.ImageHeight;
  entry.ThumbWidth = result.Thumb.Width();
  entry.ThumbHeight = result.Thumb.Height();
  // With an empty thumbnail folder name the thumbnail would land on its own source.
  if (IsSameFile(entry.ThumbPath, entry.SourcePath)) return;
  SaveThumbnail(result.Thumb, entry.ThumbPath, ThumbnailQuality(settings.QualityOn, settings.QualityValue));
}

void WriteEntryCell(TPageWriter &page, TThumbEntry &entry, const TAlbumSettings &settings) {
  if (settings.ShowFileSize) entry.FileSize = ReadFileSize(entry.SourcePath);
  page.WriteThumbCell(entry);
}

} // namespace lorvane
