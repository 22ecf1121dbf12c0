// New orders of the file list: entries moved to one place.
#include <gtest/gtest.h>

#include "ListOrder.h"

namespace lorvane {
namespace {

// The order as the letters of "abcdef" it puts in each place.
std::string Letters(const std::vector<int> &order) {
  std::string letters;
  for (int row : order)
    letters += char('a' + row);
  return letters;
}

struct TMoveCase {
  const char *Name;
  std::vector<int> Rows;
  int Before;
  const char *After;
};

class MovedOrderTest : public testing::TestWithParam<TMoveCase> {};

TEST_P(MovedOrderTest, MovesTheRowsTogetherInTheirOrder) {
  const TMoveCase &c = GetParam();
  EXPECT_EQ(Letters(MovedOrder(6, c.Rows, c.Before)), c.After);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovedOrderTest,
    testing::Values(
        TMoveCase{"OneDown", {1}, 4, "acdbef"}, TMoveCase{"OneUp", {4}, 1, "aebcdf"},
        TMoveCase{"OneToTheTop", {3}, 0, "dabcef"}, TMoveCase{"OneToTheEnd", {2}, 6, "abdefc"},
        TMoveCase{"OneBeforeItself", {2}, 2, "abcdef"}, TMoveCase{"OneAfterItself", {2}, 3, "abcdef"},
        TMoveCase{"SeveralApartDown", {0, 2}, 5, "bdeacf"}, TMoveCase{"SeveralApartUp", {5, 3}, 1, "adfbce"},
        TMoveCase{"SeveralToTheTop", {4, 1}, 0, "beacdf"}, TMoveCase{"SeveralToTheEnd", {0, 1}, 6, "cdefab"},
        TMoveCase{"SeveralOntoOneOfThem", {1, 2, 3}, 2, "abcdef"},
        TMoveCase{"SeveralIntoTheirMidst", {1, 3}, 3, "acbdef"},
        TMoveCase{"RowNamedTwice", {4, 4}, 0, "eabcdf"}, TMoveCase{"PlaceBeyondTheEnd", {0}, 9, "bcdefa"}),
    [](const testing::TestParamInfo<TMoveCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
