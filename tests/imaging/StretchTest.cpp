/*
 * Checks the scaling code at three levels: the cubic weight table, whole bitmaps through
 * StretchBitmap, and the width pass run one row at a time. Small inputs have expected bytes worked
 * out by hand, while larger ones are compared with the separate cubic and area passes called in
 * the order StretchBitmap should use. Enlarging is expected to line up the corner pixels and
 * interpolate with four taps, and reducing to average the area an output pixel covers. The
 * streamed rows must match the whole-bitmap result exactly, because thumbnails are built from
 * them.
 */
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "ImagingTestSupport.h"
#include "PixelFormat.h"
#include "Stretch.h"
#include "StretchRows.h"

namespace lorvane {
namespace {

using test::Grey;
using test::GreyRow;
using test::PhotoLike;
using test::Uniform;

struct TWeightCase {
  // Distance past the second tap, from 0 up to 1. The cases use quarters, which floating point
  // holds exactly, so the expected integers don't depend on the precision of long double.
  long double Frac;
  // Weights in tap order, scaled so that 1048576 stands for 1. At one half the outer taps are
  // -1/16, which is -65536 exactly, but the table holds -65535: negative weights end one closer to
  // zero. The four then add up to 1048578, so a change of rounding shows here first.
  int32_t Expected[4];
};
// Readable, stable test names.
void PrintTo(const TWeightCase &c, std::ostream *os) { *os << "frac " << double(c.Frac); }

class CubicWeightsTest : public ::testing::TestWithParam<TWeightCase> {};

TEST_P(CubicWeightsTest, MatchesTheTableAtTwoToTheTwenty) {
  int32_t weights[4];
  // The position counts from the first tap, hence the 1 added: at fraction 0 it falls on the
  // second tap, which takes the whole weight.
  CubicWeights(weights, 1048576, 1 + GetParam().Frac);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(weights[k], GetParam().Expected[k]) << "tap " << k;
}

// The rows for 0.25 and 0.75 mirror each other, so swapped taps or a reversed fraction fail here.
INSTANTIATE_TEST_SUITE_P(Fractions, CubicWeightsTest,
                         ::testing::Values(TWeightCase{0.0L, {0, 1048576, 0, 0}},
                                           TWeightCase{0.25L, {-57343, 860160, 286720, -40959}},
                                           TWeightCase{0.5L, {-65535, 589824, 589824, -65535}},
                                           TWeightCase{0.75L, {-40959, 286720, 860160, -57343}}));

// One row scaled along the width, and the same values as a column along the height.
struct TLineCase {
  std::vector<uint8_t> Source;
  std::vector<uint8_t> Expected;
};
// Readable, stable test names.
void PrintTo(const TLineCase &c, std::ostream *os) {
  for (size_t i = 0; i < c.Source.size(); ++i) *os << (i ? "," : "") << int(c.Source[i]);
  *os << " to " << c.Expected.size();
}

class StretchLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(StretchLineTest, AlongTheWidth) {
  TBitmap24 bitmap = Grey({GetParam().Source});
  StretchBitmap(&bitmap, int(GetParam().Expected.size()), 1);
  // Stops the test before GreyRow reads a row that may not be there.
  ASSERT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(GreyRow(bitmap, 0), GetParam().Expected);
}

TEST_P(StretchLineTest, AlongTheHeight) {
  // One-pixel rows make the source a column, so the height pass must give the same bytes that the
  // width pass gave.
  std::vector<std::vector<uint8_t>> column;
  for (uint8_t value : GetParam().Source)
    column.push_back({value});
  TBitmap24 bitmap = Grey(column);
  StretchBitmap(&bitmap, 1, int(GetParam().Expected.size()));
  ASSERT_EQ(bitmap.Width(), 1);
  std::vector<uint8_t> values;
  for (int y = 0; y < bitmap.Height(); ++y)
    values.push_back(bitmap.Pixel(0, y)[0]);
  EXPECT_EQ(values, GetParam().Expected);
}

// Enlarging 2 to 5 steps (2-1)/(5-1) = 1/4 pixel. With the edges repeated, the taps at the first
// step are 0, 0, 200, 200, giving 200 * (286720 - 40959) / 1048576 = 46.9, so 47. Reducing 3 to 2
// gives spans of 1.5 pixels: (0 + 30/2) / 1.5 = 10 and (30/2 + 60) / 1.5 = 50.
INSTANTIATE_TEST_SUITE_P(
    Exact, StretchLineTest,
    ::testing::Values(TLineCase{{10, 11}, {10}},                   // the accumulator's half rounds down here
                      TLineCase{{10, 11}, {10, 11, 11}},           // frac 1/2 with the edge repeated
                      TLineCase{{0, 200}, {0, 47, 100, 153, 200}}, // frac 1/4, 1/2, 3/4
                      TLineCase{{0, 30, 60}, {10, 50}},            // half a pixel shared by both
                      TLineCase{{9, 9, 9, 9}, {9, 9, 9, 9}}));     // the same size is a no-op

TEST(StretchBitmap, UniformImagesStayUniformBothWays) {
  // 0 and 255 are the ends of the byte range, where a small rounding error in the weights would
  // wrap if it weren't absorbed.
  for (uint8_t value : {uint8_t(0), uint8_t(255), uint8_t(128)}) {
    // From 7x5 these sizes enlarge both sides, mix a reduction with an enlargement in both
    // combinations, and reduce both sides to one pixel.
    for (auto [width, height] : {std::pair{23, 17}, std::pair{3, 40}, std::pair{40, 3}, std::pair{1, 1}}) {
      TBitmap24 bitmap = Uniform(7, 5, value);
      StretchBitmap(&bitmap, width, height);
      EXPECT_EQ(bitmap, Uniform(width, height, value)) << int(value) << " to " << width << "x" << height;
    }
  }
}

TEST(StretchBitmap, HardEdgeEnlargedIsClampedNeverWrapped) {
  // Halfway between the last two black pixels the taps are 0, 0, 0, 255, and the last weighs
  // -1/16, so the sum is about -16. Stored in a byte without clamping, that would be a bright 240.
  TBitmap24 bitmap = Grey({{0, 0, 0, 255, 255, 255}});
  StretchBitmap(&bitmap, 40, 1);
  const std::vector<uint8_t> row = GreyRow(bitmap, 0);
  // The cubic overshoots on both sides of the edge; clamped, the row only ever rises.
  EXPECT_EQ(row.front(), 0);
  EXPECT_EQ(row.back(), 255);
  for (size_t x = 1; x < row.size(); ++x)
    EXPECT_GE(row[x], row[x - 1]) << "at " << x;
}

TEST(StretchBitmap, ReductionAboveSixtyFourKeepsBrightAreasBright) {
  for (uint8_t value : {uint8_t(255), uint8_t(200)}) {
    // 10000 to 150 puts about 66.7 source pixels into one output pixel. Bright values make the
    // largest sums, so an accumulator too narrow for such a span would show as a darker or wrapped
    // result.
    TBitmap24 wide = Uniform(10000, 2, value);
    StretchBitmap(&wide, 150, 2);
    EXPECT_EQ(wide, Uniform(150, 2, value));
    TBitmap24 tall = Uniform(2, 10000, value);
    StretchBitmap(&tall, 2, 150);
    EXPECT_EQ(tall, Uniform(2, 150, value));
  }
}

TEST(StretchBitmap, EnlargingKeepsTheCornerPixels) {
  const TBitmap24 source = PhotoLike(5, 4, 1);
  TBitmap24 bitmap = source;
  StretchBitmap(&bitmap, 13, 11);
  // Last column and row of the 13x11 result. The steps are (5-1)/(13-1) = 1/3 and (4-1)/(11-1) =
  // 0.3, so output 12 falls on source column 4 and output 10 on source row 3, where one tap has
  // the whole weight.
  const int w = 12, h = 10;
  for (auto [sx, sy, dx, dy] :
       {std::tuple{0, 0, 0, 0}, std::tuple{4, 0, w, 0}, std::tuple{0, 3, 0, h}, std::tuple{4, 3, w, h}})
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(bitmap.Pixel(dx, dy)[c], source.Pixel(sx, sy)[c]);
}

TEST(StretchBitmap, CurrentSizeLeavesEveryPixel) {
  const TBitmap24 source = PhotoLike(31, 17, 2);
  TBitmap24 bitmap = source;
  StretchBitmap(&bitmap, 31, 17);
  EXPECT_EQ(bitmap, source);
}

TEST(StretchBitmap, OnlyTheAxisThatChangesIsScaled) {
  const TBitmap24 source = PhotoLike(31, 17, 3);
  // One height below 17 and one above, so both the area and the cubic pass are taken. The width
  // stays 31 and must not be resampled.
  for (int height : {9, 40}) {
    TBitmap24 expected(31, height);
    if (height > 17)
      StretchVertCubic(source, expected, nullptr);
    else
      ShrinkVertArea(source, expected, nullptr);
    TBitmap24 bitmap = source;
    StretchBitmap(&bitmap, 31, height);
    EXPECT_EQ(bitmap, expected) << height;
  }
}

// The order shows in the bytes: the first pass rounds its result into a 24-bit bitmap before the
// second reads it, so swapping the passes can change values by rounding alone.
TEST(StretchBitmap, WidthBeforeHeight) {
  const TBitmap24 source = PhotoLike(31, 17, 4);
  TBitmap24 narrow(12, 17);
  ShrinkHorzArea(source, narrow, nullptr);
  TBitmap24 expected(12, 40);
  StretchVertCubic(narrow, expected, nullptr);
  TBitmap24 bitmap = source;
  StretchBitmap(&bitmap, 12, 40);
  EXPECT_EQ(bitmap, expected);
}

TEST(StretchBitmap, NullAndEmptyAreLeftAlone) {
  // The cast picks the TBitmap24 overload; a bare nullptr would fit the TFormatBitmap one as well.
  StretchBitmap(static_cast<TBitmap24 *>(nullptr), 10, 10);
  TBitmap24 empty;
  StretchBitmap(&empty, 10, 10);
  EXPECT_TRUE(empty.Empty());
}

TEST(StretchBitmap, TargetSideOfZeroOrLessBecomesOne) {
  TBitmap24 bitmap = Uniform(1000, 3, 77);
  StretchBitmap(&bitmap, 150, 0);
  EXPECT_EQ(bitmap, Uniform(150, 1, 77));
  // Works on the 150x1 result of the call above, so both sides are now out of range and reduced at
  // once.
  StretchBitmap(&bitmap, -5, -5);
  EXPECT_EQ(bitmap, Uniform(1, 1, 77));
}

TEST(StretchBitmap, SingleRowAndColumnScaleBothWays) {
  TBitmap24 row = Grey({{0, 50, 100, 150, 200, 250}});
  StretchBitmap(&row, 3, 4);
  // A single source row has no neighbours, so the four new rows must be alike. The values are
  // averages of pairs: (0 + 50) / 2 = 25, then 125 and 225.
  EXPECT_EQ(GreyRow(row, 0), GreyRow(row, 3));
  EXPECT_EQ(GreyRow(row, 0), (std::vector<uint8_t>{25, 125, 225}));
}

// The width pass on single rows, as the thumbnail maker feeds it from the decoder,
// gives the whole-bitmap result bit for bit.
class WidthPassTest : public ::testing::TestWithParam<std::tuple<int, int, int, int>> {};

TEST_P(WidthPassTest, RowByRowEqualsStretchBitmap) {
  const auto [width, height, newWidth, newHeight] = GetParam();
  const TBitmap24 source = PhotoLike(width, height, uint32_t(width * 31 + height));
  TBitmap24 expected = source;
  StretchBitmap(&expected, newWidth, newHeight);

  const TWidthPass pass(width, newWidth);
  TBitmap24 streamed(newWidth, height);
  for (int y = 0; y < height; ++y)
    pass.Run(source.Row(y), streamed.Row(y));
  // The streamed bitmap already has the new width, so this call changes the height alone.
  StretchBitmap(&streamed, newWidth, newHeight);
  EXPECT_EQ(streamed, expected);
}

// Besides reductions, the widths include enlargements (100 to 150, 3 to 200) and an unchanged 150,
// where the pass must hand the row on as it is.
INSTANTIATE_TEST_SUITE_P(Sizes, WidthPassTest,
                         ::testing::Values(std::tuple{640, 480, 150, 112}, std::tuple{997, 13, 150, 2},
                                           std::tuple{100, 50, 150, 75}, std::tuple{150, 300, 75, 150},
                                           std::tuple{3, 3, 200, 1}, std::tuple{150, 90, 150, 150}));

// Area reductions of single rows against the whole-bitmap pass, on noise, on white and on
// black-and-white: spans from one pixel to past the longest the 16-bit sums take (257),
// rows ending a few bytes past a span, and more outputs than one block of 64.
class WidthPassAreaTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(WidthPassAreaTest, RowsEqualTheWholeBitmapPass) {
  const auto [width, newWidth] = GetParam();
  TBitmap24 source(width, 3);
  // Seeded from the sizes, so a failing case gets the same noise on the next run.
  std::mt19937 random(uint32_t(width * 7 + newWidth));
  for (size_t x = 0; x < source.Stride(); ++x) {
    source.Row(0)[x] = uint8_t(random());
    source.Row(1)[x] = 255;
    source.Row(2)[x] = random() % 2 ? 255 : 0;
  }
  TBitmap24 expected = source;
  // The height stays 3, so the width pass is the one at work.
  StretchBitmap(&expected, newWidth, 3);

  const TWidthPass pass(width, newWidth);
  TBitmap24 streamed(newWidth, 3);
  for (int y = 0; y < 3; ++y)
    pass.Run(source.Row(y), streamed.Row(y));
  EXPECT_EQ(streamed, expected);
}

// 257 white pixels add up to 257 * 255 = 65535, the largest 16-bit value, and 258 no longer fit.
// The cases sit on both sides of that: 514 to 2 spans exactly 257, 515 to 2 spans 257.5, 100000 to
// 390 about 256.4 and to 389 about 257.1.
INSTANTIATE_TEST_SUITE_P(Reductions, WidthPassAreaTest,
                         ::testing::Values(std::tuple{2, 1}, std::tuple{3, 2}, std::tuple{11, 10},
                                           std::tuple{17, 2}, std::tuple{40, 3}, std::tuple{257, 1},
                                           std::tuple{258, 1}, std::tuple{514, 2}, std::tuple{515, 2},
                                           std::tuple{1033, 4}, std::tuple{1000, 999}, std::tuple{1000, 130},
                                           std::tuple{1920, 150}, std::tuple{5640, 150},
                                           std::tuple{100000, 389}, std::tuple{100000, 390}));

TEST(PixelFormat, PaletteBitmapIsConvertedBeforeScaling) {
  TFormatBitmap bitmap;
  bitmap.PixelFormat = TPixelFormat::pf8bit;
  bitmap.Width = 2;
  bitmap.Height = 2;
  bitmap.Pixels = {1, 1, 1, 1};
  bitmap.Palette = {{0, 0, 0}, {10, 20, 30}};
  StretchBitmap(&bitmap, 5, 3);
  EXPECT_EQ(bitmap.PixelFormat, TPixelFormat::pf24bit);
  EXPECT_TRUE(bitmap.Palette.empty());
  // Rows are packed: 5 pixels take 15 bytes, and padding to a multiple of four would make the
  // total 48 instead of 45.
  ASSERT_EQ(bitmap.Pixels.size(), size_t(5 * 3 * 3));
  for (size_t i = 0; i < bitmap.Pixels.size(); i += 3)
    EXPECT_EQ((std::vector<uint8_t>(bitmap.Pixels.begin() + i, bitmap.Pixels.begin() + i + 3)),
              (std::vector<uint8_t>{10, 20, 30}));
}

TEST(PixelFormat, ThirtyTwoBitDropsTheFourthByte) {
  TFormatBitmap bitmap;
  bitmap.PixelFormat = TPixelFormat::pf32bit;
  bitmap.Width = 2;
  bitmap.Height = 1;
  bitmap.Pixels = {1, 2, 3, 99, 4, 5, 6, 99};
  const TBitmap24 converted = ToBitmap24(bitmap);
  EXPECT_EQ(std::vector<uint8_t>(converted.Row(0), converted.Row(0) + 6),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace lorvane
