// New orders of the file list: entries moved to one place, sorted by name and by date.
#include <gtest/gtest.h>

#include "ExifFixture.h"
#include "JpegEncoder.h"
#include "ListOrder.h"
#include "TestSupport.h"

#include <fstream>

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

TEST(ListOrderTest, NamesSortAsTheFolderIsListed) {
  // Letter case aside, as the list is first filled.
  EXPECT_EQ(NameOrder({"b.jpg", "C.jpg", "a.jpg"}), (std::vector<int>{2, 0, 1}));
}

TEST(ListOrderTest, DatesFirstEarliestFirstThenUndatedByName) {
  const std::vector<std::string> names = {"e.jpg", "b.jpg", "a.jpg", "d.mp4", "c.jpg", "f.jpg"};
  const std::vector<std::string> dates = {"2024:05:02 10:00:00", "", "2024:05:02 10:00:00",
                                          "2023:12:31 23:59:59", "", "2024:05:02 09:59:59"};
  // d (2023), f (09:59), then a and e at the same time by name; b and c without a date.
  EXPECT_EQ(DateOrder(names, dates), (std::vector<int>{3, 5, 2, 0, 1, 4}));
}

TEST(ListOrderTest, DateTakenComesFromThePicturesHeader) {
  test::TTempFolder temp;
  const std::string dated = temp.File("dated.jpg"), plain = temp.File("plain.jpg");
  TBitmap24 bitmap(16, 12);
  const std::vector<uint8_t> jpeg = EncodeJpeg(bitmap, 90);
  const std::vector<uint8_t> tagged = test::WithApp1(jpeg, test::ExifBlock(1, false, "2024:05:01 13:45:10"));
  std::ofstream(dated, std::ios::binary)
      .write(reinterpret_cast<const char *>(tagged.data()), std::streamsize(tagged.size()));
  std::ofstream(plain, std::ios::binary)
      .write(reinterpret_cast<const char *>(jpeg.data()), std::streamsize(jpeg.size()));
  EXPECT_EQ(ItemDateTaken(dated), "2024:05:01 13:45:10");
  EXPECT_EQ(ItemDateTaken(plain), "");
  EXPECT_EQ(ItemDateTaken(temp.File("gone.jpg")), "");
  EXPECT_EQ(ItemDateTaken(temp.File("gone.mp4")), "");
}

} // namespace
} // namespace lorvane
