// The words of an album's cards: how many photos and videos, and the days of its photos.
#include "AlbumNavigation.h"

#include <gtest/gtest.h>

#include "PageText.h"

namespace lorvane {
namespace {

struct TRangeCase {
  const char *Name;
  const char *First, *Last;
  std::string English, Japanese;
};
void PrintTo(const TRangeCase &c, std::ostream *os) { *os << c.Name; }

class DateRangeTest : public ::testing::TestWithParam<TRangeCase> {};

TEST_P(DateRangeTest, InBothLanguages) {
  const TRangeCase &c = GetParam();
  EXPECT_EQ(AlbumDateRangeText(c.First, c.Last, lgEnglish), c.English);
  EXPECT_EQ(AlbumDateRangeText(c.First, c.Last, lgJapanese), c.Japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Days, DateRangeTest,
    ::testing::Values(TRangeCase{"OneYear", "2026:04:12 10:00:00", "2026:04:15 09:00:00",
                                 "12 Apr \xE2\x80\x93 15 Apr 2026",
                                 "2026\xE5\xB9\xB4"
                                 "4\xE6\x9C\x88"
                                 "12\xE6\x97\xA5 \xE2\x80\x93 4\xE6\x9C\x88"
                                 "15\xE6\x97\xA5"},
                      TRangeCase{"OneDay", "2026:04:12 08:00:00", "2026:04:12 22:00:00", "12 Apr 2026",
                                 "2026\xE5\xB9\xB4"
                                 "4\xE6\x9C\x88"
                                 "12\xE6\x97\xA5"},
                      TRangeCase{"AcrossYears", "2025:12:30 12:00:00", "2026:01:02 12:00:00",
                                 "30 Dec 2025 \xE2\x80\x93 2 Jan 2026",
                                 "2025\xE5\xB9\xB4"
                                 "12\xE6\x9C\x88"
                                 "30\xE6\x97\xA5 \xE2\x80\x93 2026\xE5\xB9\xB4"
                                 "1\xE6\x9C\x88"
                                 "2\xE6\x97\xA5"},
                      TRangeCase{"NoDate", "", "2026:01:02 12:00:00", "", ""},
                      TRangeCase{"NotADate", "0000:00:00 00:00:00", "2026:01:02 12:00:00", "", ""}),
    [](const ::testing::TestParamInfo<TRangeCase> &info) { return std::string(info.param.Name); });

TEST(AlbumNavigation, CountsLeaveOutAKindWithNone) {
  EXPECT_EQ(AlbumCountText(12, 2, lgEnglish), "12 photos, 2 videos");
  EXPECT_EQ(AlbumCountText(1, 0, lgEnglish), "1 photo");
  EXPECT_EQ(AlbumCountText(0, 1, lgEnglish), "1 video");
  EXPECT_EQ(AlbumCountText(3, 1, lgJapanese),
            "\xE5\x86\x99\xE7\x9C\x9F 3 \xE6\x9E\x9A\xE3\x80\x81\xE5\x8B\x95\xE7\x94\xBB 1 \xE6\x9C\xAC");
  EXPECT_EQ(AlbumCountText(0, 0, lgEnglish), "");
}

TEST(AlbumNavigation, PathsAreEncodedPartByPart) {
  EXPECT_EQ(EncodedPath("../a#b/Day 2/x%.htm", UrlPathText), "../a%23b/Day 2/x%25.htm");
}

} // namespace
} // namespace lorvane
