#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "ImagingTestSupport.h"
#include "Stretch.h"
#include "StretchRows.h"

namespace lorvane {
namespace {

// Every instruction set's width pass against the whole-bitmap reference, on noise, on
// white and on black-and-white rows, at widths that reach each edge of the vector paths:
// one and two outputs, an odd output left over from the pairs, blocks of 64 outputs and
// one past, spans of 7, 8, 9 and 16 pixels, spans just inside and past the 16-bit sums,
// and rows that end within a load's reach of the last spans. An instruction set the
// processor lacks is skipped.
using TIsaCase = std::tuple<TWidthPassIsa, std::tuple<int, int>>;

class WidthPassIsaTest : public ::testing::TestWithParam<TIsaCase> {};

TEST_P(WidthPassIsaTest, RowsEqualStretchBitmap) {
  const TWidthPassIsa isa = std::get<0>(GetParam());
  const auto [width, newWidth] = std::get<1>(GetParam());
  if (!WidthPassIsaSupported(isa)) GTEST_SKIP() << WidthPassIsaName(isa) << " is not supported here";
  TBitmap24 source(width, 3);
  std::mt19937 random(uint32_t(width * 13 + newWidth));
  for (size_t x = 0; x < source.Stride(); ++x) {
    source.Row(0)[x] = uint8_t(random());
    source.Row(1)[x] = 255;
    source.Row(2)[x] = random() % 2 ? 255 : 0;
  }
  TBitmap24 expected = source;
  StretchBitmap(&expected, newWidth, 3);

  const TWidthPass pass(width, newWidth, isa);
  TBitmap24 streamed(newWidth, 3);
  for (int y = 0; y < 3; ++y)
    pass.Run(source.Row(y), streamed.Row(y));
  EXPECT_EQ(streamed, expected);
}

using TWidths = std::tuple<int, int>;
} // namespace

// The path's name in test names and failure messages.
void PrintTo(TWidthPassIsa isa, std::ostream *os) { *os << WidthPassIsaName(isa); }

namespace {
const TWidths Widths[] = {{2, 1},     {3, 2},      {9, 1},      {17, 2},     {21, 3},     {24, 3},
                          {27, 3},    {40, 3},     {48, 3},     {100, 99},   {130, 65},   {257, 1},
                          {258, 1},   {514, 2},    {515, 2},    {771, 3},    {1000, 129}, {1000, 130},
                          {1033, 4},  {1920, 150}, {1920, 149}, {2560, 150}, {5640, 150}, {100000, 389},
                          {150, 300}, {150, 150}};

std::string CaseName(const ::testing::TestParamInfo<TIsaCase> &info) {
  const TWidths size = std::get<1>(info.param);
  return std::string(WidthPassIsaName(std::get<0>(info.param))) + "_" + std::to_string(std::get<0>(size)) +
         "_to_" + std::to_string(std::get<1>(size));
}

INSTANTIATE_TEST_SUITE_P(Widths, WidthPassIsaTest,
                         ::testing::Combine(::testing::Values(TWidthPassIsa::Scalar, TWidthPassIsa::Sse2,
                                                              TWidthPassIsa::Avx2),
                                            ::testing::ValuesIn(Widths)),
                         CaseName);

} // namespace
} // namespace lorvane
