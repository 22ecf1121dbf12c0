#pragma once
// The page styles, one entry each: its name, the images each photo needs (the box each is
// fitted into and the folder it goes in) and its page writer. The run-output plan, the image
// requests, the update record, the command line and the settings dialog read this table, so
// another style is one more entry here and its writer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AlbumSettings.h"
#include "ImageFormat.h"
#include "PageWriter.h"

namespace lorvane {

// The box an image of a photo is fitted into.
enum class TBoxRule {
  Box,        // the settings' thumbnail box, sharpened as set: the table page's thumbnail
  Box2x,      // twice that box, for screens of two device pixels a CSS pixel, never enlarged
  DisplayBox, // the settings' display box, never enlarged, not sharpened
  // The height of the thumbnail box, the width following the photo's aspect up to
  // RowWidthCap heights (a panorama is capped), sharpened as set: the rows of the gallery.
  RowHeight,
  RowHeight2x, // twice that, never enlarged
};

// The widest a row-height image gets, in heights of the row.
inline constexpr int RowWidthCap = 4;

struct TStyleImage {
  TBoxRule Rule;
  // The folder inside the thumbnail folder; empty: the thumbnail folder itself.
  const char *Subfolder;
};

struct TPageStyleEntry {
  TPageStyle Style;
  const char *Name; // on the command line and in --dry-run
  // The images of each photo; the first is the thumbnail, in the thumbnail folder itself.
  std::vector<TStyleImage> Images;
  // The page opens a photo in its own viewer, never in another window.
  bool OwnViewer;
  // The captions can show the date taken.
  bool ShowsDate;
  // Its images are in the format [Gallery] ImageFormat sets; otherwise JPEG.
  bool ImagesInGalleryFormat;
  // A photo's own title or description (a video's title) names it on the page.
  bool ShowsOwnCaption;
  // The file in the thumbnail folder with the photos' camera facts, which the page reads when
  // asked; nullptr: the style shows none.
  const char *CameraFile;
  std::unique_ptr<TPageWriter> (*MakeWriter)(const TAlbumSettings &settings);

  bool Uses(TBoxRule rule) const;
};

// Every style, in the order of TPageStyle.
const std::vector<TPageStyleEntry> &PageStyles();
const TPageStyleEntry &PageStyleEntry(TPageStyle style);
// The entry of the style a run makes: without a page, the thumbnails alone (the first style's).
const TPageStyleEntry &RunPageStyle(const TAlbumSettings &settings);
// nullptr for an unknown name.
const TPageStyleEntry *PageStyleNamed(std::string_view name);
// The format of the images a run makes of each photo (thumbnail and the style's further
// images): the gallery's setting for a style that takes it, else JPEG.
TImageFormat RunImageFormat(const TAlbumSettings &settings);
// The format of a photo's image fitted by that rule in a run of that format. The thumbnails and
// their 2x, the bytes of the page's first screen, take the run's format; a display image stays
// JPEG: at JPEG's SSIM WebP and AVIF need more bytes than JPEG for a large detailed picture, and
// their encoders take most of a run's time on it (bench/README.md, "Gallery image formats").
TImageFormat BoxImageFormat(TBoxRule rule, TImageFormat runFormat);
// The style's images beyond the thumbnail, their boxes and their format, for the update
// record: a change makes every photo's images again. Empty for a style of thumbnails alone.
std::string StyleImagesKey(const TAlbumSettings &settings);
// The format of the images of a run whose record holds that key (StyleImagesKey within it).
TImageFormat RecordedImageFormat(const std::string &recordedKey);

} // namespace lorvane
