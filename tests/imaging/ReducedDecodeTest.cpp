// Reduced-size decoding: the scale a thumbnail is decoded at, the memory each scale needs,
// and how close reduced thumbnails stay to the exact ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

struct TScaleCase {
  const char *Name;
  int Width, Height; // stored
  int Orientation;
  int BoxWidth, BoxHeight;
  bool Exact;
  int Scale;
};

void PrintTo(const TScaleCase &c, std::ostream *os) { *os << c.Name; }

class DecodeScale : public ::testing::TestWithParam<TScaleCase> {};

TEST_P(DecodeScale, KeepsThreeTimesTheThumbnailOnBothSides) {
  const TScaleCase &c = GetParam();
  TImageHeader header;
  header.Width = c.Width;
  header.Height = c.Height;
  header.Orientation = c.Orientation;
  TThumbnailOptions options;
  options.BoxWidth = c.BoxWidth;
  options.BoxHeight = c.BoxHeight;
  options.Exact = c.Exact;
  // The scales a JPEG decodes at; a source that decodes at full size only is always read whole.
  for (const int scale : JpegScales)
    header.Scales.push_back({scale, 0});
  EXPECT_EQ(ThumbnailDecodeScale(header, options), c.Scale);
  header.Scales.resize(1);
  EXPECT_EQ(ThumbnailDecodeScale(header, options), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, DecodeScale,
    ::testing::Values(
        // 150 x 112: 504 x 378 at 1/8 holds 450 x 336.
        TScaleCase{"Phone150", 4032, 3024, 1, 150, 150, false, 8},
        TScaleCase{"Phone150Exact", 4032, 3024, 1, 150, 150, true, 1},
        // 200 x 150: 1/8 gives 504 < 600; 1/4 gives 1008 x 756.
        TScaleCase{"Phone200", 4032, 3024, 1, 200, 200, false, 4},
        // 150 x 93: 1/4 gives 400 < 450; 1/2 gives 800 x 500.
        TScaleCase{"Small150", 1600, 1000, 1, 150, 150, false, 2},
        // 150 x 99: half of 800 is below 450.
        TScaleCase{"TooSmallToReduce", 800, 533, 1, 150, 150, false, 1},
        TScaleCase{"Enlarged", 100, 50, 1, 150, 150, false, 1},
        // Seen as stored: 200 x 100 needs 600 x 300, 1/8 gives 500 x 250.
        TScaleCase{"WideUpright", 4000, 2000, 1, 200, 100, false, 4},
        // Seen turned: 2000 x 4000 in 200 x 100 is 50 x 100, which 250 x 500 holds.
        TScaleCase{"WideTurnedAQuarter", 4000, 2000, 6, 200, 100, false, 8},
        TScaleCase{"WideTurnedBack", 4000, 2000, 8, 200, 100, false, 8},
        TScaleCase{"WideHalfRound", 4000, 2000, 3, 200, 100, false, 4},
        // 150 x 1 (a side of 0 counts as 1): 1/4 gives 500 x 3, 1/8 only 250.
        TScaleCase{"OneRow", 2000, 12, 1, 150, 150, false, 4},
        // The sides round up as libjpeg rounds them: 3593 / 8 gives 450, 3592 / 8 only 449.
        TScaleCase{"RoundedUp", 3593, 3593, 1, 150, 150, false, 8},
        TScaleCase{"JustShort", 3592, 3592, 1, 150, 150, false, 4}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(DecodeMemory, FollowsTheScale) {
  const TBitmap24 picture = test::PhotoLike(2048, 1536, 1);
  const std::vector<uint8_t> baseline = EncodeJpeg(picture, 90);
  const std::vector<uint8_t> progressive = test::EncodeProgressiveJpeg(picture);
  TImageHeader rows, whole;
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(baseline.data(), baseline.size()), rows));
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(progressive.data(), progressive.size()), whole));
  // Baseline: the rows shrink with each scale.
  EXPECT_GT(rows.MemoryAt(1), rows.MemoryAt(2));
  EXPECT_GT(rows.MemoryAt(2), rows.MemoryAt(4));
  EXPECT_GT(rows.MemoryAt(4), rows.MemoryAt(8));
  // Progressive: the whole coefficient buffer (4:2:0, 128-byte blocks) at every scale.
  const uint64_t coefficients = (256 * 192 + 2 * 128 * 96) * 128;
  for (const int scale : JpegScales) {
    EXPECT_GE(whole.MemoryAt(scale), coefficients + rows.MemoryAt(scale) - (1 << 20)) << scale;
    EXPECT_LT(whole.MemoryAt(scale), rows.MemoryAt(scale) + coefficients + (1 << 20)) << scale;
  }
}

// PSNR of two bitmaps of one size over all channels; 99 when equal.
double Psnr(const TBitmap24 &a, const TBitmap24 &b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 3; ++x) {
      const double d = double(a.Row(y)[x]) - double(b.Row(y)[x]);
      sum += d * d;
    }
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * a.Height() * a.Width() * 3 / sum);
}

// The lowest PSNR a reduced thumbnail may have against the exact one. Detail finer than a
// thumbnail pixel is averaged by the scaled inverse DCT instead of the box; on photographs
// the difference stays below what the thumbnail's own JPEG compression changes.
constexpr double MinPsnr = 40.0;

struct TPsnrCase {
  const char *Name;
  int Width, Height;
  TThumbnailOptions Options;
  bool Progressive;
};

void PrintTo(const TPsnrCase &c, std::ostream *os) { *os << c.Name; }

class ReducedThumbnail : public ::testing::TestWithParam<TPsnrCase> {};

TEST_P(ReducedThumbnail, StaysCloseToTheExactOne) {
  const TPsnrCase &c = GetParam();
  test::TTempFolder folder;
  const std::string path = folder.File("p.jpg");
  const TBitmap24 picture = test::PhotoLike(c.Width, c.Height, uint32_t(c.Width));
  test::WriteBytes(path, c.Progressive ? test::EncodeProgressiveJpeg(picture) : EncodeJpeg(picture, 92));
  TThumbnailOptions exact = c.Options;
  exact.Exact = true;
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(path), header));
  ASSERT_GT(ThumbnailDecodeScale(header, c.Options), 1); // the case does reduce
  const TThumbnailResult reduced = MakeThumbnail(path, c.Options);
  const TThumbnailResult full = MakeThumbnail(path, exact);
  ASSERT_TRUE(reduced.Ok);
  ASSERT_TRUE(full.Ok);
  EXPECT_EQ(reduced.ImageWidth, full.ImageWidth);
  EXPECT_EQ(reduced.ImageHeight, full.ImageHeight);
  ASSERT_EQ(reduced.Thumb.Width(), full.Thumb.Width());
  ASSERT_EQ(reduced.Thumb.Height(), full.Thumb.Height());
  const double psnr = Psnr(reduced.Thumb, full.Thumb);
  EXPECT_GE(psnr, MinPsnr);
  RecordProperty("psnr", std::to_string(psnr));
}

INSTANTIATE_TEST_SUITE_P(
    Photos, ReducedThumbnail,
    ::testing::Values(TPsnrCase{"Eighth", 2400, 1800, {150, 150, false, false}, false},
                      TPsnrCase{"Quarter", 1600, 1200, {150, 150, false, false}, false},
                      TPsnrCase{"Half", 1000, 700, {150, 150, false, false}, false},
                      TPsnrCase{"SharpenedStrong", 2400, 1800, {150, 150, true, true}, false},
                      TPsnrCase{"Portrait", 1200, 1800, {200, 100, true, false}, false},
                      TPsnrCase{"Progressive", 2400, 1600, {150, 150, false, false}, true}),
    [](const auto &info) { return std::string(info.param.Name); });

// Real photographs: every reduced thumbnail within the bound of its exact one.
TEST(CorpusThumbnails, ReducedStayCloseToExact) {
  const std::vector<std::filesystem::path> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus: run bench/fetch-corpus.sh";
  for (const std::filesystem::path &file : files) {
    TThumbnailOptions reduced, exact;
    exact.Exact = true;
    const TThumbnailResult a = MakeThumbnail(file.string(), reduced);
    const TThumbnailResult b = MakeThumbnail(file.string(), exact);
    ASSERT_TRUE(a.Ok && b.Ok) << file;
    EXPECT_GE(Psnr(a.Thumb, b.Thumb), MinPsnr) << file;
  }
}

} // namespace
} // namespace lorvane
