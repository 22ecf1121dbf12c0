// The order of an album's items: by name, or by the moment each was taken (the date at its
// offset, local time without one, the file time without a date), ties by name; what each
// kind of file gives to sort by.
#include <gtest/gtest.h>

#include <ctime>

#include "ExifFixture.h"
#include "FormatFixture.h"
#include "ItemOrder.h"
#include "JpegEncoder.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::SetFileTime;
using test::TTempFolder;
using test::TTimeZone;

// Seconds since 1970 of a time in UTC.
int64_t Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm time = {};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return int64_t(timegm(&time));
}

struct TItem {
  const char *Name;
  const char *Date;   // as EXIF writes it; "" for none
  const char *Offset; // "" for none
  int64_t FileTime;
};

struct TOrderCase {
  const char *Name;
  std::vector<TItem> Items;
  std::vector<std::string> Order; // the names as the order puts them
};
void PrintTo(const TOrderCase &c, std::ostream *os) { *os << c.Name; }

std::vector<TOrderItem> OrderItems(const std::vector<TItem> &items) {
  std::vector<TOrderItem> out;
  for (const TItem &item : items)
    out.push_back({item.Name, {item.Date, item.Offset, item.FileTime}});
  return out;
}

std::vector<std::string> Names(const std::vector<TOrderItem> &items, const std::vector<int> &order) {
  std::vector<std::string> names;
  for (int i : order)
    names.push_back(items[size_t(i)].Name);
  return names;
}

class DateTakenOrderTest : public testing::TestWithParam<TOrderCase> {};

// This machine is in Tokyo (9 hours ahead of UTC, no summer time) for every case.
TEST_P(DateTakenOrderTest, PutsTheItemsInTheOrderTheyWereTaken) {
  const TTimeZone tokyo("JST-9");
  const std::vector<TOrderItem> items = OrderItems(GetParam().Items);
  EXPECT_EQ(Names(items, DateTakenOrder(items)), GetParam().Order);
  EXPECT_EQ(Names(items, ItemOrderOf(items, ioDate)), GetParam().Order);
}

const int64_t Late = Utc(2026, 1, 1, 0, 0); // a file time after every date of the cases

INSTANTIATE_TEST_SUITE_P(
    Cases, DateTakenOrderTest,
    testing::Values(
        // An iPhone in Tokyo and an Android phone in London on one day: by the real moment.
        TOrderCase{"TwoPhonesInTwoZonesInterleave",
                   {{"IMG_0001.HEIC", "2024:05:01 12:00:00", "+09:00", Late},
                    {"IMG_0002.HEIC", "2024:05:01 14:00:00", "+09:00", Late},
                    {"PXL_0001.jpg", "2024:05:01 05:00:00", "+01:00", Late},
                    {"PXL_0002.jpg", "2024:05:01 07:00:00", "+01:00", Late}},
                   {"IMG_0001.HEIC", "PXL_0001.jpg", "IMG_0002.HEIC", "PXL_0002.jpg"}},
        TOrderCase{"SameMomentInTwoZonesByName",
                   {{"b.jpg", "2024:05:01 18:00:00", "+09:00", Late},
                    {"a.jpg", "2024:05:01 11:00:00", "+02:00", Late},
                    {"c.jpg", "2024:05:01 17:59:59", "+09:00", Late}},
                   {"c.jpg", "a.jpg", "b.jpg"}},
        TOrderCase{"WestOfUtc",
                   {{"a.jpg", "2024:04:30 23:30:00", "-05:00", Late},
                    {"b.jpg", "2024:05:01 04:00:00", "+00:00", Late}},
                   {"b.jpg", "a.jpg"}},
        // 12:00 in Tokyo is 03:00 in UTC.
        TOrderCase{"WithoutOffsetInThisMachinesZone",
                   {{"a.jpg", "2024:05:01 12:00:00", "", Late},
                    {"b.jpg", "2024:05:01 03:30:00", "+00:00", Late},
                    {"c.jpg", "2024:05:01 02:30:00", "+00:00", Late}},
                   {"c.jpg", "a.jpg", "b.jpg"}},
        TOrderCase{"WithoutDateByFileTime",
                   {{"a.jpg", "", "", Utc(2024, 5, 1, 3, 30)},
                    {"b.jpg", "2024:05:01 12:00:00", "+09:00", Late},
                    {"c.jpg", "2024:05:01 13:00:00", "+09:00", Late},
                    {"d.jpg", "", "", Utc(2023, 12, 31, 0, 0)}},
                   {"d.jpg", "b.jpg", "a.jpg", "c.jpg"}},
        // A camera without a clock writes zeros, and a damaged block anything.
        TOrderCase{"UnusableDateByFileTime",
                   {{"a.jpg", "0000:00:00 00:00:00", "", Utc(2024, 5, 1, 5, 0)},
                    {"b.jpg", "2024:05:01 13:00:00", "+09:00", Late},
                    {"c.jpg", "2024:05:01 13:00", "", Utc(2024, 5, 1, 3, 0)}},
                   {"c.jpg", "b.jpg", "a.jpg"}},
        TOrderCase{"UnusableOffsetIsLocalTime",
                   {{"a.jpg", "2024:05:01 12:00:00", "+0900", Late},
                    {"b.jpg", "2024:05:01 03:30:00", "+00:00", Late}},
                   {"a.jpg", "b.jpg"}},
        TOrderCase{"SameMomentByName",
                   {{"C.jpg", "2024:05:01 10:00:00", "", Late},
                    {"a.jpg", "2024:05:01 10:00:00", "", Late},
                    {"b.JPG", "2024:05:01 10:00:00", "", Late}},
                   {"a.jpg", "b.JPG", "C.jpg"}},
        TOrderCase{"SameFileTimeByName",
                   {{"b.jpg", "", "", Utc(2024, 5, 1, 0, 0)}, {"a.jpg", "", "", Utc(2024, 5, 1, 0, 0)}},
                   {"a.jpg", "b.jpg"}},
        // The camera's counter went past 9999 during the day.
        TOrderCase{"CounterRollOver",
                   {{"IMG_0001.JPG", "2024:05:01 10:02:00", "", Late},
                    {"IMG_0002.JPG", "2024:05:01 10:03:00", "", Late},
                    {"IMG_9998.JPG", "2024:05:01 10:00:00", "", Late},
                    {"IMG_9999.JPG", "2024:05:01 10:01:00", "", Late}},
                   {"IMG_9998.JPG", "IMG_9999.JPG", "IMG_0001.JPG", "IMG_0002.JPG"}},
        TOrderCase{"None", {}, {}}),
    [](const testing::TestParamInfo<TOrderCase> &info) { return std::string(info.param.Name); });

TEST(ItemOrder, NamesSortAsTheFolderIsListed) {
  // Letter case aside, as the list is first filled.
  EXPECT_EQ(NameOrder({"b.jpg", "C.jpg", "a.jpg"}), (std::vector<int>{2, 0, 1}));
}

TEST(ItemOrder, ByNameLeavesTheDatesAside) {
  const std::vector<TOrderItem> items = OrderItems({{"IMG_9999.JPG", "2024:05:01 10:00:00", "", Late},
                                                    {"IMG_0001.JPG", "2024:05:01 10:01:00", "", Late},
                                                    {"a.jpg", "2030:01:01 00:00:00", "", Late}});
  EXPECT_EQ(Names(items, ItemOrderOf(items, ioName)),
            (std::vector<std::string>{"a.jpg", "IMG_0001.JPG", "IMG_9999.JPG"}));
}

TEST(ItemOrder, SortMomentIsTheRealMoment) {
  const TTimeZone tokyo("JST-9");
  EXPECT_EQ(SortMoment({"2024:05:01 13:45:10", "+09:00", 0}), Utc(2024, 5, 1, 4, 45, 10));
  EXPECT_EQ(SortMoment({"2024:05:01 13:45:10", "", 0}), Utc(2024, 5, 1, 4, 45, 10));
  EXPECT_EQ(SortMoment({"2024:05:01 13:45:10", "-05:30", 0}), Utc(2024, 5, 1, 19, 15, 10));
  EXPECT_EQ(SortMoment({"", "+09:00", 1234}), 1234);
}

// A day of summer time: a date without an offset is the time the clocks showed then.
TEST(ItemOrder, SortMomentKeepsSummerTime) {
  const TTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(SortMoment({"2024:07:01 12:00:00", "", 0}), Utc(2024, 7, 1, 10, 0));
  EXPECT_EQ(SortMoment({"2024:01:01 12:00:00", "", 0}), Utc(2024, 1, 1, 11, 0));
}

// A folder of photos sorts by its earliest one, at the real moment.
TEST(ItemOrder, EarliestDateOfAFolder) {
  const TTimeZone tokyo("JST-9");
  const TSortDate first{"2024:05:01 18:00:00", "+09:00", Late}; // 09:00 in UTC
  const TSortDate earliest = EarliestDate({{"2024:05:01 10:00:00", "+00:00", Late},
                                           first,
                                           {"", "", Utc(2024, 5, 1, 9, 30)},
                                           {"2024:05:01 18:00:00", "", Late}});
  EXPECT_EQ(earliest.DateTaken, first.DateTaken);
  EXPECT_EQ(earliest.Offset, first.Offset);
  EXPECT_EQ(EarliestDate({}).DateTaken, "");
  EXPECT_EQ(EarliestDate({}).FileTime, 0);
}

void Write(const std::string &path, const std::vector<uint8_t> &bytes) {
  test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> Jpeg() { return EncodeJpeg(TBitmap24(16, 12), 90); }

std::vector<uint8_t> Tiff(const char *date, const char *offset) {
  std::vector<uint8_t> exif = test::ExifBlock(1, false, date, offset);
  exif.erase(exif.begin(), exif.begin() + 6); // "Exif\0\0"
  return exif;
}

TEST(ReadSortDate, APhotosDateAndOffsetFromItsExifAndItsFileTime) {
  TTempFolder temp;
  const test::TRgbaPicture picture = test::TestPicture(24, 16);
  struct TFile {
    const char *Name;
    std::vector<uint8_t> Bytes;
  };
  std::vector<TFile> files = {
      {"dated.jpg", test::WithApp1(Jpeg(), test::ExifBlock(1, false, "2024:05:01 13:45:10", "+09:00"))},
      {"dated.png", test::PngBytes(picture, test::TPngKind::Rgb, {}, Tiff("2024:05:01 13:45:10", "+09:00"))},
      {"dated.webp", test::WebpBytes(picture, true, {}, Tiff("2024:05:01 13:45:10", "+09:00"))},
  };
  test::THeifOptions heic;
  heic.Tiff = Tiff("2024:05:01 13:45:10", "+09:00");
  if (std::vector<uint8_t> bytes; test::HeifBytes(picture, heic, bytes))
    files.push_back({"dated.heic", bytes});
  for (const TFile &file : files) {
    SCOPED_TRACE(file.Name);
    Write(temp / file.Name, file.Bytes);
    SetFileTime(temp / file.Name, Utc(2025, 2, 3, 4, 5));
    const TSortDate date = ReadSortDate(temp / file.Name);
    EXPECT_EQ(date.DateTaken, "2024:05:01 13:45:10");
    EXPECT_EQ(date.Offset, "+09:00");
    EXPECT_EQ(date.FileTime, Utc(2025, 2, 3, 4, 5));
  }
}

TEST(ReadSortDate, WithoutDateTheFileTimeAlone) {
  TTempFolder temp;
  Write(temp / "plain.jpg", Jpeg());
  SetFileTime(temp / "plain.jpg", Utc(2024, 5, 1, 3, 30));
  const TSortDate plain = ReadSortDate(temp / "plain.jpg");
  EXPECT_EQ(plain.DateTaken, "");
  EXPECT_EQ(plain.FileTime, Utc(2024, 5, 1, 3, 30));
  EXPECT_EQ(SortMoment(plain), Utc(2024, 5, 1, 3, 30));
  const TSortDate gone = ReadSortDate(temp / "gone.jpg");
  EXPECT_EQ(gone.DateTaken, "");
  EXPECT_EQ(gone.FileTime, 0);
  EXPECT_EQ(ReadSortDate(temp / "gone.mp4").FileTime, 0);
}

TEST(ItemOrder, OrderEntriesReadsTheFolderAndKeepsEachEntryWhole) {
  const TTimeZone tokyo("JST-9");
  TTempFolder temp;
  Write(temp / "IMG_0001.JPG", test::WithApp1(Jpeg(), test::ExifBlock(1, false, "2024:05:01 10:02:00")));
  Write(temp / "IMG_9999.JPG", test::WithApp1(Jpeg(), test::ExifBlock(1, false, "2024:05:01 10:01:00")));
  Write(temp / "PXL_0001.jpg",
        test::WithApp1(Jpeg(), test::ExifBlock(1, false, "2024:05:01 02:01:30", "+01:00")));
  Write(temp / "undated.jpg", Jpeg());
  SetFileTime(temp / "undated.jpg", Utc(2024, 5, 1, 0, 0));
  std::vector<TListEntry> entries = {{"IMG_0001.JPG", true, "IMG_0001.MOV"},
                                     {"IMG_9999.JPG", false, ""},
                                     {"PXL_0001.jpg", true, ""},
                                     {"undated.jpg", true, ""}};
  OrderEntries(entries, temp.Path(), ioDate);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].FileName, "undated.jpg");  // its file time, 00:00 in UTC
  EXPECT_EQ(entries[1].FileName, "IMG_9999.JPG"); // 10:01 in Tokyo, 01:01 in UTC
  EXPECT_FALSE(entries[1].Selected);
  EXPECT_EQ(entries[2].FileName, "PXL_0001.jpg"); // 01:01:30 in UTC
  EXPECT_EQ(entries[3].FileName, "IMG_0001.JPG");
  EXPECT_TRUE(entries[3].Selected);
  EXPECT_EQ(entries[3].Motion, "IMG_0001.MOV");
  OrderEntries(entries, temp.Path(), ioName);
  EXPECT_EQ(entries[0].FileName, "IMG_0001.JPG");
  EXPECT_EQ(entries[3].FileName, "undated.jpg");
}

} // namespace
} // namespace lorvane
