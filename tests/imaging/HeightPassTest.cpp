#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "HeightPass.h"
#include "Stretch.h"

namespace lorvane {
namespace {

// Columns of noise, of white and of black-and-white, so the sums reach both ends and the
// bytes past the vector loop's last block are checked too.
TBitmap24 MixedColumns(int width, int height, uint32_t seed) {
  TBitmap24 bitmap(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = bitmap.Row(y);
    for (size_t x = 0; x < bitmap.Stride(); ++x) {
      switch (x / 3 % 3) {
      case 0:
        row[x] = uint8_t(random());
        break;
      case 1:
        row[x] = 255;
        break;
      default:
        row[x] = random() % 2 ? 255 : 0;
        break;
      }
    }
  }
  return bitmap;
}

// Rows added one at a time, top first, against the whole-bitmap pass: reductions by one
// row, by factors in the thousands, to a single row, with every boundary on a row edge
// (fractions 0) and without.
class HeightPassTest : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(HeightPassTest, RowsAddedOneByOneEqualTheWholeBitmapPass) {
  const auto [width, height, newHeight] = GetParam();
  const TBitmap24 source = MixedColumns(width, height, uint32_t(height * 31 + newHeight));
  TBitmap24 expected = source;
  StretchBitmap(&expected, width, newHeight);

  THeightPass pass(width, height, newHeight);
  for (int y = 0; y < height; ++y) {
    ASSERT_FALSE(pass.Done()) << "row " << y;
    pass.Add(source.Row(y));
  }
  EXPECT_TRUE(pass.Done());
  EXPECT_EQ(pass.Result(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reductions, HeightPassTest,
    ::testing::Values(std::tuple{13, 2, 1}, std::tuple{13, 3, 2}, std::tuple{13, 5, 4},
                      std::tuple{13, 300, 299}, std::tuple{13, 1001, 1000}, std::tuple{13, 6, 3},
                      std::tuple{13, 1200, 100}, std::tuple{13, 1200, 150}, std::tuple{13, 7, 3},
                      std::tuple{13, 997, 13}, std::tuple{13, 1280, 112}, std::tuple{13, 3000, 150},
                      std::tuple{13, 1200, 1}, std::tuple{13, 65535, 1}, std::tuple{13, 65535, 3},
                      std::tuple{1, 9, 4}, std::tuple{150, 1280, 100}, std::tuple{6, 2, 1}));

} // namespace
} // namespace lorvane
