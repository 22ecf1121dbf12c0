// The scale a photo's images are decoded at together (thumbnails at three times their size,
// the display image covered), and display images from a reduced decode against those from
// the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FormatFixture.h"
#include "ImageSet.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "OrientBitmap.h"
#include "Stretch.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

// A gallery's images of a photo: a row-height thumbnail, its double never enlarged, and a
// display image never enlarged that the decode only has to cover, kept at the decode's size
// when that is at most 2 % larger.
std::vector<TImageRequest> GalleryRequests(int rowHeight, int displayBox, bool exact) {
  TImageRequest thumb{{4 * rowHeight, rowHeight, false, false, exact}, true};
  TImageRequest thumb2x{{8 * rowHeight, 2 * rowHeight, false, false, exact}, false};
  TImageRequest display{{displayBox, displayBox, false, false, exact}, false, 1, 2};
  return {thumb, thumb2x, display};
}

struct TSetScaleCase {
  const char *Name;
  int Width, Height; // stored
  int Orientation;
  int DisplayBox;
  bool Exact;
  int Scale;
  int DisplayWidth, DisplayHeight; // as seen
};

void PrintTo(const TSetScaleCase &c, std::ostream *os) { *os << c.Name; }

class ImageSetScale : public ::testing::TestWithParam<TSetScaleCase> {};

TEST_P(ImageSetScale, CoversTheDisplayImageAndThreeTimesTheThumbnails) {
  const TSetScaleCase &c = GetParam();
  TImageHeader header;
  header.Width = c.Width;
  header.Height = c.Height;
  header.Orientation = c.Orientation;
  for (const int scale : JpegScales)
    header.Scales.push_back({scale, 0});
  const std::vector<TImageRequest> requests = GalleryRequests(150, c.DisplayBox, c.Exact);
  EXPECT_EQ(ImageSetDecodeScale(header, requests), c.Scale);
  const TSize display = ImageSetImageSize(header, requests, 2);
  EXPECT_EQ(display.Width, c.DisplayWidth);
  EXPECT_EQ(display.Height, c.DisplayHeight);
  // No reduced decode ever falls short of the display image.
  EXPECT_GE(ScaledSide(header.DisplayWidth(), c.Scale), display.Width);
  EXPECT_GE(ScaledSide(header.DisplayHeight(), c.Scale), display.Height);
  // A source that decodes at full size only is always read whole.
  header.Scales.resize(1);
  EXPECT_EQ(ImageSetDecodeScale(header, requests), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ImageSetScale,
    ::testing::Values(
        // 2000 x 1500 in 2016 x 1512, taken as it is (0.8 % larger); the thumbnails (200 x 150,
        // 400 x 300) need 1200 x 900.
        TSetScaleCase{"Phone4032Box2000", 4032, 3024, 1, 2000, false, 2, 2016, 1512},
        TSetScaleCase{"Phone4032Exact", 4032, 3024, 1, 2000, true, 1, 2000, 1500},
        // 2048 x 1536 is more than the half decode's 2016 x 1512: no reduced decode covers it.
        TSetScaleCase{"Phone4032Box2048", 4032, 3024, 1, 2048, false, 1, 2048, 1536},
        TSetScaleCase{"Phone4000Box2000", 4000, 3000, 1, 2000, false, 2, 2000, 1500},
        // 2040 x 1530 is 2 % over 2000 x 1500: still taken; 2050 x 1538 (2.5 %) is scaled.
        TSetScaleCase{"Phone4080TwoPercentOver", 4080, 3060, 1, 2000, false, 2, 2040, 1530},
        TSetScaleCase{"MoreThanTwoPercentOver", 4100, 3075, 1, 2000, false, 2, 2000, 1500},
        // Seen 3024 x 4032: 1500 x 2000 in 1512 x 2016.
        TSetScaleCase{"PhoneHeldUpright", 4032, 3024, 6, 2000, false, 2, 1512, 2016},
        // 48 megapixels: 2000 x 1500 in the quarter decode's 2016 x 1512.
        TSetScaleCase{"Phone8064Box2000", 8064, 6048, 1, 2000, false, 4, 2016, 1512},
        // 2000 x 1333: the quarter decode's 1500 x 1000 is short, the half one's 3000 x 2000 not.
        TSetScaleCase{"Camera6000Box2000", 6000, 4000, 1, 2000, false, 2, 2000, 1333},
        // Never enlarged: the display image is the photo itself, decoded whole.
        TSetScaleCase{"SmallerThanTheBox", 1600, 1200, 1, 2000, false, 1, 1600, 1200},
        // A photo 1 % over the box keeps its size.
        TSetScaleCase{"JustOverTheBox", 2020, 1515, 1, 2000, false, 1, 2020, 1515},
        // The display image (2000 x 250) fits the quarter decode, the high-density thumbnail
        // (1200 x 150, capped at four heights) needs three times that: the half decode.
        TSetScaleCase{"PanoramaThumbnailDecides", 8000, 1000, 1, 2000, false, 2, 2000, 250},
        // The sides round up as libjpeg rounds them: 3999 / 2 gives 2000.
        TSetScaleCase{"RoundedUp", 3999, 2999, 1, 2000, false, 2, 2000, 1500},
        TSetScaleCase{"JustShort", 3998, 2998, 1, 2000, false, 1, 2000, 1499}),
    [](const auto &info) { return std::string(info.param.Name); });

// The lowest PSNR a display image from a reduced decode may have against the one from the
// full decode: the scaled inverse DCT and the full decode's area average differ only in the
// detail finer than a decoded pixel, less than the display image's own JPEG compression at
// quality 90 changes.
constexpr double MinDisplayPsnr = 40.0;
// The thumbnails from the same decode, held to the bound of reduced thumbnails.
constexpr double MinThumbnailPsnr = 40.0;

enum class TFormat { Baseline, Progressive, Webp };

struct TDisplayCase {
  const char *Name;
  TFormat Format;
  int Width, Height;
  int RowHeight, DisplayBox;
  int Scale; // the scale the set decodes at
  int DisplayWidth, DisplayHeight;
};

void PrintTo(const TDisplayCase &c, std::ostream *os) { *os << c.Name; }

std::vector<uint8_t> FileBytes(const TBitmap24 &picture, TFormat format) {
  if (format == TFormat::Baseline) return EncodeJpeg(picture, 92);
  if (format == TFormat::Progressive) return test::EncodeProgressiveJpeg(picture);
  test::TRgbaPicture rgba{picture.Width(), picture.Height(), {}};
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const uint8_t *p = picture.Row(y) + 3 * x;
      rgba.Rgba.insert(rgba.Rgba.end(), {p[2], p[1], p[0], 255});
    }
  return test::WebpBytes(rgba, false);
}

// The picture decoded at full size, turned as it is seen and scaled to width x height as the
// image set scales.
TBitmap24 FullDecodeAt(const TImageInput &input, int width, int height) {
  TImageHeader header;
  TBitmap24 bitmap;
  if (!ReadImageHeader(input, header) || !DecodeImageBitmap(input, bitmap)) return {};
  bitmap = OrientBitmap(std::move(bitmap), header.Orientation);
  StretchBitmap(&bitmap, width, height);
  return bitmap;
}

class ReducedDisplayImage : public ::testing::TestWithParam<TDisplayCase> {};

TEST_P(ReducedDisplayImage, StaysCloseToTheOneFromTheFullDecode) {
  const TDisplayCase &c = GetParam();
  const std::vector<uint8_t> bytes =
      FileBytes(test::PhotoLike(c.Width, c.Height, uint32_t(c.Height)), c.Format);
  const TImageInput input = TImageInput::Memory(bytes.data(), bytes.size());
  const std::unique_ptr<TImageSource> source = OpenImageSource(input);
  ASSERT_TRUE(source);
  const std::vector<TImageRequest> reducedRequests = GalleryRequests(c.RowHeight, c.DisplayBox, false);
  ASSERT_EQ(ImageSetDecodeScale(source->Header(), reducedRequests), c.Scale);
  const TImageSetResult reduced = MakeImageSet(*source, reducedRequests);
  ASSERT_TRUE(reduced.Ok);
  ASSERT_EQ(reduced.Images.size(), 3u);
  const TImageSetResult full = MakeImageSet(*source, GalleryRequests(c.RowHeight, c.DisplayBox, true));
  ASSERT_TRUE(full.Ok);
  ASSERT_EQ(full.Images.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(reduced.Images[i].Width(), full.Images[i].Width()) << i;
    ASSERT_EQ(reduced.Images[i].Height(), full.Images[i].Height()) << i;
  }
  EXPECT_EQ(reduced.Images[2].Width(), c.DisplayWidth);
  EXPECT_EQ(reduced.Images[2].Height(), c.DisplayHeight);
  const double psnr = test::Psnr(reduced.Images[2], FullDecodeAt(input, c.DisplayWidth, c.DisplayHeight));
  EXPECT_GE(psnr, MinDisplayPsnr);
  RecordProperty("display_psnr", std::to_string(psnr));
  EXPECT_GE(test::Psnr(reduced.Images[0], full.Images[0]), MinThumbnailPsnr);
  EXPECT_GE(test::Psnr(reduced.Images[1], full.Images[1]), MinThumbnailPsnr);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ReducedDisplayImage,
    ::testing::Values(
        // The decoded rows are the display image: 1008 x 756 for the 1000 x 750 box.
        TDisplayCase{"HalfJustOver", TFormat::Baseline, 2016, 1512, 100, 1000, 2, 1008, 756},
        TDisplayCase{"HalfExactly", TFormat::Baseline, 2000, 1500, 100, 1000, 2, 1000, 750},
        // Scaled from 1200 x 900.
        TDisplayCase{"HalfWellOver", TFormat::Baseline, 2400, 1800, 100, 1000, 2, 1000, 750},
        // 600 x 450 in 600 x 450; the thumbnails (67 x 50, 133 x 100) need 400 x 300.
        TDisplayCase{"Quarter", TFormat::Baseline, 2400, 1800, 50, 600, 4, 600, 450},
        TDisplayCase{"Portrait", TFormat::Baseline, 1512, 2016, 100, 1000, 2, 756, 1008},
        TDisplayCase{"Progressive", TFormat::Progressive, 2016, 1512, 100, 1000, 2, 1008, 756},
        TDisplayCase{"Webp", TFormat::Webp, 2016, 1512, 100, 1000, 2, 1008, 756},
        TDisplayCase{"WebpScaled", TFormat::Webp, 2400, 1800, 100, 1000, 2, 1000, 750}),
    [](const auto &info) { return std::string(info.param.Name); });

// Real photographs, each in the box its half-size decode just covers.
TEST(CorpusDisplayImages, FromTheHalfDecodeStayCloseToTheFullOne) {
  const std::vector<std::filesystem::path> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus: run bench/fetch-corpus.sh";
  for (const std::filesystem::path &file : files) {
    const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(file.string()));
    ASSERT_TRUE(source) << file;
    const TImageHeader &header = source->Header();
    const int box = ScaledSide(std::max(header.DisplayWidth(), header.DisplayHeight()), 2);
    const std::vector<TImageRequest> reducedRequests = GalleryRequests(50, box, false);
    if (ImageSetDecodeScale(header, reducedRequests) != 2) continue; // its thumbnails need more
    const TImageSetResult reduced = MakeImageSet(*source, reducedRequests);
    ASSERT_TRUE(reduced.Ok) << file;
    const TBitmap24 &display = reduced.Images[2];
    const TBitmap24 full = FullDecodeAt(TImageInput::File(file.string()), display.Width(), display.Height());
    EXPECT_GE(test::Psnr(display, full), MinDisplayPsnr) << file;
  }
}

} // namespace
} // namespace lorvane
