// Progressive pictures at 1/8 scale: the AC scans that only components reduced to one
// pixel a block would use are found by walking the stream and left unread, and the rows
// stay those of libjpeg reading every byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapSink.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegScanWalk.h"

namespace lorvane {
namespace {

// A stream made of pieces, with the offsets of the marks set while it is built.
struct TStream {
  std::vector<uint8_t> Bytes;
  std::vector<uint64_t> Marks;

  TStream &Add(std::initializer_list<int> bytes) {
    for (const int b : bytes)
      Bytes.push_back(uint8_t(b));
    return *this;
  }
  TStream &Mark() {
    Marks.push_back(Bytes.size());
    return *this;
  }
  // An SOS header for one component with spectral start ss.
  TStream &Scan(int component, int ss, int se) { return Add({0xFF, 0xDA, 0, 8, 1, component, 0, ss, se, 0}); }
  TStream &Segment(int code, int bodyBytes) {
    Add({0xFF, code, (bodyBytes + 2) >> 8, (bodyBytes + 2) & 0xFF});
    Bytes.insert(Bytes.end(), size_t(bodyBytes), 0x11);
    return *this;
  }
};

struct TWalkCase {
  const char *Name;
  TStream Stream;
  int Expected;       // ranges found, -1 for no plan
  bool AcOfComponent; // component 1 needs its AC coefficients too
};

size_t ReadVector(void *context, uint64_t offset, uint8_t *buffer, size_t size) {
  const auto &bytes = *static_cast<const std::vector<uint8_t> *>(context);
  if (offset >= bytes.size()) return 0;
  const size_t count = std::min(size, size_t(bytes.size() - offset));
  std::memcpy(buffer, bytes.data() + offset, count);
  return count;
}

TWalkCase Case(const char *name, TStream stream, int expected, bool ac = false) {
  return TWalkCase{name, std::move(stream), expected, ac};
}

TStream Start() { return TStream().Add({0xFF, 0xD8}).Segment(0xDB, 67).Segment(0xC2, 11); }

std::vector<TWalkCase> WalkCases() {
  return {
      // Marks: each range's begin and end, in turn.
      Case("DcScanKeptAcScanLeftOut",
           Start()
               .Scan(1, 0, 0)
               .Add({1, 2, 0xFF, 0x00, 3})
               .Mark()
               .Scan(1, 1, 63)
               .Add({4, 5, 6})
               .Mark()
               .Add({0xFF, 0xD9}),
           1),
      Case("StuffedBytesAndRestartsAreData",
           Start()
               .Scan(1, 0, 0)
               .Add({1})
               .Mark()
               .Scan(1, 1, 5)
               .Add({0xFF, 0x00, 7, 0xFF, 0xD3, 8, 0xFF, 0xD7, 9})
               .Mark()
               .Segment(0xC4, 20)
               .Scan(1, 0, 0)
               .Add({1})
               .Add({0xFF, 0xD9}),
           1),
      Case("FillBytesBelongToTheRange",
           Start().Scan(1, 0, 0).Add({1}).Mark().Scan(1, 1, 63).Add({4}).Mark().Add({0xFF, 0xFF, 0xFF, 0xD9}),
           1),
      Case("ScansThatFollowEachOtherJoin",
           Start().Scan(1, 0, 0).Add({1}).Mark().Scan(1, 1, 5).Add({4}).Scan(1, 6, 63).Add({5}).Mark().Add(
               {0xFF, 0xD9}),
           1),
      Case("TwoApart",
           Start()
               .Scan(1, 0, 0)
               .Add({1})
               .Mark()
               .Scan(1, 1, 5)
               .Add({4})
               .Mark()
               .Scan(1, 0, 0)
               .Add({2})
               .Mark()
               .Scan(1, 6, 63)
               .Add({5})
               .Mark()
               .Add({0xFF, 0xD9}),
           2),
      Case("AcOfAComponentThatNeedsIt",
           Start().Scan(1, 0, 0).Add({1}).Scan(1, 1, 63).Add({4}).Add({0xFF, 0xD9}), 0, true),
      Case("AcScanOfAnotherComponent",
           Start().Scan(1, 0, 0).Add({1}).Scan(2, 1, 63).Add({4}).Add({0xFF, 0xD9}), 0),
      Case("TruncatedInAScan", Start().Scan(1, 0, 0).Add({1}).Scan(1, 1, 63).Add({4, 5, 6}), -1),
      Case("TruncatedInASegment", Start().Add({0xFF, 0xC4, 0, 40, 1, 2}), -1),
      Case("NoStartMarker", TStream().Add({0xFF, 0xD9}), -1),
      Case("StrayByteBetweenSegments", Start().Add({0x00}).Scan(1, 0, 0).Add({1, 0xFF, 0xD9}), -1),
      Case("ShortSegmentLength", Start().Add({0xFF, 0xC4, 0, 1}).Add({0xFF, 0xD9}), -1),
  };
}

class FindUnusedScansTest : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(FindUnusedScansTest, RangesFromTheScanMarkerToTheNextMarker) {
  const TWalkCase &c = GetParam();
  bool dcOnly[256] = {};
  dcOnly[1] = !c.AcOfComponent;
  // Block sizes that cut markers and lengths at every place, and one that holds it all.
  for (const size_t blockBytes : {size_t(1), size_t(3), size_t(65536)}) {
    std::vector<uint8_t> block(blockBytes);
    const TScanWalkInput input{ReadVector, const_cast<std::vector<uint8_t> *>(&c.Stream.Bytes), dcOnly,
                               block.data(), blockBytes};
    TByteRange ranges[4];
    const int count = FindUnusedScans(input, ranges, 4);
    ASSERT_EQ(count, c.Expected) << blockBytes;
    ASSERT_EQ(c.Stream.Marks.size(), size_t(std::max(count, 0)) * 2);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(ranges[i].Begin, c.Stream.Marks[size_t(i) * 2]) << i;
      EXPECT_EQ(ranges[i].End, c.Stream.Marks[size_t(i) * 2 + 1]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, FindUnusedScansTest, ::testing::ValuesIn(WalkCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(FindUnusedScans, MoreRangesThanRoomMeansNoPlan) {
  TStream stream = Start();
  for (int i = 0; i < 3; ++i)
    stream.Scan(1, 0, 0).Add({1}).Scan(1, 1, 63).Add({2});
  stream.Add({0xFF, 0xD9});
  bool dcOnly[256] = {};
  dcOnly[1] = true;
  std::vector<uint8_t> block(64);
  const TScanWalkInput input{ReadVector, &stream.Bytes, dcOnly, block.data(), block.size()};
  TByteRange ranges[3];
  EXPECT_EQ(FindUnusedScans(input, ranges, 3), 3);
  EXPECT_EQ(FindUnusedScans(input, ranges, 2), -1);
}

// Decoded at 1/scale by the decoder, from memory or from a file.
bool DecodeAt(const std::vector<uint8_t> &jpeg, int scale, bool fromFile, TBitmap24 &bitmap) {
  TBitmapSink sink(bitmap);
  if (!fromFile) return DecodeJpegAt(nullptr, TImageInput::Memory(jpeg.data(), jpeg.size()), scale, sink);
  test::TTempFolder folder;
  const std::string path = folder.File("p.jpg");
  test::WriteBytes(path, jpeg);
  FILE *file = std::fopen(path.c_str(), "rb");
  const bool ok = DecodeJpegAt(file, TImageInput::File(path), scale, sink);
  std::fclose(file);
  return ok;
}

struct TPictureCase {
  const char *Name;
  int Width, Height;
  int LumaH, LumaV;
  int RestartRows;
};

void PrintTo(const TPictureCase &c, std::ostream *os) { *os << c.Name; }

class ProgressiveAtAnEighth : public ::testing::TestWithParam<TPictureCase> {
protected:
  std::vector<uint8_t> Jpeg() const {
    const TPictureCase &c = GetParam();
    return test::EncodeProgressiveJpeg(test::PhotoLike(c.Width, c.Height, 5), c.LumaH, c.LumaV,
                                       c.RestartRows);
  }
};

TEST_P(ProgressiveAtAnEighth, RowsAreThoseOfTheWholeFile) {
  const std::vector<uint8_t> jpeg = Jpeg();
  for (const int scale : JpegScales)
    for (const bool fromFile : {false, true}) {
      TBitmap24 decoded;
      ASSERT_TRUE(DecodeAt(jpeg, scale, fromFile, decoded)) << scale << (fromFile ? " file" : " memory");
      EXPECT_TRUE(decoded == test::DecodeWithLibjpeg(jpeg, scale))
          << scale << (fromFile ? " file" : " memory");
    }
}

// The last scan of libjpeg's simple progression refines the luminance's AC coefficients:
// at 1/8 nobody reads it, so damage there changes nothing; at 1/4 it is read.
TEST_P(ProgressiveAtAnEighth, TheLastAcScanIsNotReadAtAnEighth) {
  const std::vector<uint8_t> jpeg = Jpeg();
  std::vector<uint8_t> damaged = jpeg;
  static const uint8_t Sos[] = {0xFF, 0xDA};
  const auto last = std::find_end(damaged.begin(), damaged.end(), std::begin(Sos), std::end(Sos));
  ASSERT_NE(last, damaged.end());
  const size_t dataStart = size_t(last - damaged.begin()) + 10;
  ASSERT_GT(damaged.size(), dataStart + 2);
  std::fill(damaged.begin() + long(dataStart), damaged.end() - 2, uint8_t(0x5A));
  TBitmap24 intact, eighth, quarter;
  ASSERT_TRUE(DecodeAt(jpeg, 8, true, intact));
  ASSERT_TRUE(DecodeAt(damaged, 8, true, eighth));
  EXPECT_TRUE(eighth == intact);
  ASSERT_TRUE(DecodeAt(jpeg, 4, true, intact));
  DecodeAt(damaged, 4, true, quarter);
  EXPECT_FALSE(quarter == intact);
}

// A file cut short fails at every scale, as before: the walk needs the end marker.
TEST_P(ProgressiveAtAnEighth, TruncatedInAnUnusedScanStillFails) {
  std::vector<uint8_t> jpeg = Jpeg();
  jpeg.resize(jpeg.size() - 40);
  for (const bool fromFile : {false, true}) {
    TBitmap24 decoded;
    EXPECT_FALSE(DecodeAt(jpeg, 8, fromFile, decoded)) << (fromFile ? "file" : "memory");
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ProgressiveAtAnEighth,
                         ::testing::Values(TPictureCase{"Sampled420", 333, 251, 2, 2, 0},
                                           TPictureCase{"Sampled422", 320, 240, 2, 1, 0},
                                           TPictureCase{"Full444", 256, 200, 1, 1, 0},
                                           TPictureCase{"Restarts420", 300, 200, 2, 2, 1},
                                           // More than one block of the decoder's first read.
                                           TPictureCase{"Large420", 1400, 1000, 2, 2, 0}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
