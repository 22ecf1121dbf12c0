/*
 * Checks, from a table of pictures and boxes, that a picture scaled to touch its box keeps its
 * proportions, with fractions cut off.
 */
#include <gtest/gtest.h>

#include "Thumbnail.h"

namespace lorvane {
namespace {

struct TFitCase {
  int Width, Height, BoxWidth, BoxHeight, ExpectedWidth, ExpectedHeight;
};
// Readable, stable test names.
void PrintTo(const TFitCase &c, std::ostream *os) {
  *os << c.Width << "x" << c.Height << " in " << c.BoxWidth << "x" << c.BoxHeight;
}

class FitIntoBoxTest : public ::testing::TestWithParam<TFitCase> {};

TEST_P(FitIntoBoxTest, InSinglePrecision) {
  const TFitCase &c = GetParam();
  const TSize size = FitIntoBox(c.Width, c.Height, c.BoxWidth, c.BoxHeight);
  EXPECT_EQ(size.Width, c.ExpectedWidth);
  EXPECT_EQ(size.Height, c.ExpectedHeight);
}

// The tighter side sets the scale: 1280 x 960 in 200 x 100 is bound by its height, and 1280 * 100
// / 960 = 133.3 becomes 133. Small pictures are enlarged, and a very flat one may end with height
// 0, as 3 * 0.15 = 0.45 does.
INSTANTIATE_TEST_SUITE_P(
    Table, FitIntoBoxTest,
    ::testing::Values(TFitCase{1024, 768, 150, 150, 150, 112}, TFitCase{768, 1024, 150, 150, 112, 150},
                      TFitCase{3000, 2000, 150, 150, 150, 100}, TFitCase{500, 500, 150, 150, 150, 150},
                      TFitCase{1280, 960, 200, 100, 133, 100},
                      TFitCase{156, 200, 150, 150, 116, 150}, // double precision gives 117
                      TFitCase{198, 165, 150, 150, 150, 124}, TFitCase{100, 50, 150, 150, 150, 75},
                      TFitCase{150, 300, 150, 150, 75, 150}, TFitCase{1000, 3, 150, 150, 150, 0}));

} // namespace
} // namespace lorvane
