// The scale a photo's page images are decoded at, from the run's settings: the gallery's
// display image is covered by the decode, the thumbnails keep three times their size, and
// the table page's thumbnail decodes as before.
#include <gtest/gtest.h>

#include <string>

#include "AlbumSettings.h"
#include "EntrySteps.h"
#include "ImageSet.h"
#include "JpegDecoder.h"
#include "ThumbnailPipeline.h"

namespace lorvane {
namespace {

struct TPageScaleCase {
  const char *Name;
  TPageStyle Style;
  int DisplayBox; // 0: the default
  bool Exact;
  int Width, Height; // stored, upright
  int Scale;
};

void PrintTo(const TPageScaleCase &c, std::ostream *os) { *os << c.Name; }

class PageImageScale : public ::testing::TestWithParam<TPageScaleCase> {};

TEST_P(PageImageScale, FromTheRunSettings) {
  const TPageScaleCase &c = GetParam();
  TAlbumSettings settings;
  settings.PageStyle = c.Style;
  settings.ExactThumbnails = c.Exact;
  if (c.DisplayBox) settings.DisplaySizeX = settings.DisplaySizeY = c.DisplayBox;
  TImageHeader header;
  header.Width = c.Width;
  header.Height = c.Height;
  for (const int scale : JpegScales)
    header.Scales.push_back({scale, 0});
  EXPECT_EQ(ImageSetDecodeScale(header, PageImageRequests(MakeOptionsFor(settings))), c.Scale);
}

INSTANTIATE_TEST_SUITE_P(Settings, PageImageScale,
                         ::testing::Values(
                             // The default box takes the 12-megapixel phone photos' half-size decode.
                             TPageScaleCase{"GalleryPhone4032", psGallery, 0, false, 4032, 3024, 2},
                             TPageScaleCase{"GalleryPhone4000", psGallery, 0, false, 4000, 3000, 2},
                             TPageScaleCase{"GalleryPhone48Mp", psGallery, 0, false, 8064, 6048, 4},
                             TPageScaleCase{"GalleryExact", psGallery, 0, true, 4032, 3024, 1},
                             // A box larger than the half decode: the full one.
                             TPageScaleCase{"GalleryBox2048", psGallery, 2048, false, 4032, 3024, 1},
                             // A small box: the 2x thumbnail's three times (400 x 300) decides.
                             TPageScaleCase{"GallerySmallBox", psGallery, 500, false, 4032, 3024, 2},
                             // The table page's 150 x 113 thumbnail: 504 x 378 holds three times it.
                             TPageScaleCase{"TablePhone4032", psTable, 0, false, 4032, 3024, 8},
                             TPageScaleCase{"TableSmall", psTable, 0, false, 1600, 1000, 2}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
