#pragma once
// The work on one selected entry, step by step, each step on its own so the steps can later
// run apart (making and saving thumbnails off the thread that writes the page).
#include <cstdint>
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "PageWriter.h"
#include "RunOutputs.h"
#include "StagedFiles.h"
#include "ThumbEntry.h"
#include "Thumbnail.h"
#include "ThumbnailPipeline.h"

namespace lorvane {

// FileName, SourcePath, ThumbPath and Position of the entry.
TThumbEntry BeginEntry(const std::string &fileName, int position, const std::string &sourceDirectory,
                       const TItemOutputs &outputs);
// The box and sharpening the settings ask of every thumbnail.
TThumbnailOptions ThumbnailOptionsFor(const TAlbumSettings &settings);
// What each source is made into: the thumbnail, and for the gallery page also the
// high-density thumbnail and the display image, at the thumbnail's quality.
TMakeOptions MakeOptionsFor(const TAlbumSettings &settings);
// The thumbnail of the entry's source, fitted into the box and sharpened as set.
TThumbnailResult MakeEntryThumbnail(const TThumbEntry &entry, const TAlbumSettings &settings);
// An image not larger than the box in both directions, by at least one pixel, is skipped.
bool IsTooSmall(int imageWidth, int imageHeight, int boxWidth, int boxHeight);
inline bool IsTooSmall(int imageWidth, int imageHeight, const TAlbumSettings &settings) {
  return IsTooSmall(imageWidth, imageHeight, settings.ThumbSizeX, settings.ThumbSizeY);
}
// Takes the sizes into the entry and writes the thumbnail, replacing any file (or link)
// there. False when it could not be written: the entry then gets no cell.
bool SaveEntryThumbnail(TThumbEntry &entry, const TThumbnailResult &result, const TAlbumSettings &settings);
// As SaveEntryThumbnail, with the thumbnail already encoded (empty: it failed to encode), and
// staged: it replaces the file there when the run puts its files in place.
bool SaveEntryEncoded(TThumbEntry &entry, const TThumbnailResult &result, const std::vector<uint8_t> &jpeg,
                      TStagedFiles &staged);
// The page style's further images of the entry and the full-size JPEG beside its copy, where
// planned, staged. False when one that is planned could not be written.
// A clip's MP4s, made already, are taken from made into the staged files.
bool SaveGalleryImages(const TItemOutputs &outputs, TMadeItem &made, TStagedFiles &staged);
// The entry's cell, the file size read first when it is shown. reused: --update took the photo
// as recorded, so the date taken the viewer shows is read from its header.
void WriteEntryCell(TPageWriter &page, TThumbEntry &entry, const TAlbumSettings &settings, bool reused);

} // namespace lorvane
