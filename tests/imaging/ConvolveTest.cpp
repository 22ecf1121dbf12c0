#include <gtest/gtest.h>

#include <vector>

#include "Convolve.h"
#include "Filter.h"
#include "ImagingTestSupport.h"

namespace lorvane {
namespace {

using test::Grey;
using test::GreyRow;
using test::Uniform;

TEST(ClampByte, HoldsTheByteRange) {
  const std::vector<std::pair<int32_t, uint8_t>> cases = {
      {-100000, 0}, {-1, 0}, {0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}, {256, 255}, {100000, 255}};
  for (auto [value, expected] : cases)
    EXPECT_EQ(ClampByte(value), expected) << value;
}

TEST(PrepareFilterBitmaps, GivesDestTheSourceSize) {
  TBitmap24 dest(2, 9);
  PrepareFilterBitmaps(Uniform(7, 3, 1), dest);
  EXPECT_EQ(dest.Width(), 7);
  EXPECT_EQ(dest.Height(), 3);
}

struct TSharpenCase {
  const char *Name;
  std::vector<std::vector<uint8_t>> Source;
  bool Strong;
  std::vector<std::vector<uint8_t>> Expected;
};
// The case's name in test names and failure messages.
void PrintTo(const TSharpenCase &c, std::ostream *os) { *os << c.Name; }

class SharpenTest : public ::testing::TestWithParam<TSharpenCase> {};

TEST_P(SharpenTest, GivesTheExactValues) {
  const TBitmap24 result = SharpenBitmap(Grey(GetParam().Source), GetParam().Strong);
  EXPECT_EQ(result, Grey(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharpenTest,
    ::testing::Values(TSharpenCase{"CentreWeak",
                                   {{50, 50, 50}, {50, 100, 50}, {50, 50, 50}},
                                   false,
                                   {{46, 46, 46}, {46, 125, 46}, {46, 46, 46}}},
                      TSharpenCase{"CentreStrong",
                                   {{50, 50, 50}, {50, 100, 50}, {50, 50, 50}},
                                   true,
                                   {{41, 41, 41}, {41, 164, 41}, {41, 41, 41}}},
                      TSharpenCase{"Step",
                                   {{100, 100, 200, 200}, {100, 100, 200, 200}},
                                   false,
                                   {{100, 81, 218, 200}, {100, 81, 218, 200}}},
                      TSharpenCase{"OnePixel", {{77}}, true, {{77}}},
                      TSharpenCase{"HardEdgeClamps", {{0, 0, 255, 255}}, false, {{0, 0, 255, 255}}},
                      TSharpenCase{"Flat", {{200, 200}, {200, 200}}, true, {{200, 200}, {200, 200}}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ConvolveBitmap, FlatImagesOfAnyValueStay) {
  for (int value = 0; value < 256; value += 17)
    EXPECT_EQ(ConvolveBitmap(Uniform(5, 4, uint8_t(value)), SharpenKernel, 16, 0),
              Uniform(5, 4, uint8_t(value)));
}

TEST(ConvolveBitmap, DivisorZeroGivesTheInputBack) {
  const TBitmap24 source = test::PhotoLike(9, 7, 6);
  EXPECT_EQ(ConvolveBitmap(source, SharpenKernel, 0, 0), source);
}

TEST(ConvolveBitmap, DivisionTruncatesTowardZeroAndBiasIsAddedAfter) {
  // One pixel: every tap is the pixel itself, so the sum is value times the kernel's sum.
  const TFilterKernel negative = {0, 0, 0, 0, -3, 0, 0, 0, 0};
  EXPECT_EQ(GreyRow(ConvolveBitmap(Grey({{5}}), negative, 2, 10), 0), std::vector<uint8_t>{3}); // -15/2 = -7
  const TFilterKernel identity = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(GreyRow(ConvolveBitmap(Grey({{7}}), identity, 2, 1), 0), std::vector<uint8_t>{4}); // 7/2 + 1
}

TEST(ConvolveBitmap, EdgesRepeatAndChannelsAreIndependent) {
  TBitmap24 source(2, 1);
  const uint8_t pixels[6] = {10, 20, 30, 40, 50, 60};
  std::copy(pixels, pixels + 6, source.Row(0));
  // Shift right by one: each output takes its left neighbour; the first repeats itself.
  const TFilterKernel left = {0, 0, 0, 1, 0, 0, 0, 0, 0};
  const TBitmap24 result = ConvolveBitmap(source, left, 1, 0);
  EXPECT_EQ(std::vector<uint8_t>(result.Row(0), result.Row(0) + 6),
            (std::vector<uint8_t>{10, 20, 30, 10, 20, 30}));
}

} // namespace
} // namespace lorvane
