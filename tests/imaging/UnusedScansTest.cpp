// Progressive pictures at 1/8 scale: the AC scans that only components reduced to one
// pixel a block would use are found by walking the stream and left unread, and the rows
// stay those of libjpeg reading every byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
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
  // An SOS header for one component with spectral start ss, end se, successive
  // approximation ah/al and AC table table.
  TStream &Scan(int component, int ss, int se, int ah = 0, int al = 0, int table = 0) {
    return Add({0xFF, 0xDA, 0, 8, 1, component, table, ss, se, ah << 4 | al});
  }
  // The DC scan of both components of Start's frame, with a byte of data.
  TStream &Dc() { return Add({0xFF, 0xDA, 0, 10, 2, 1, 0, 2, 0, 0, 0, 0}).Add({1}); }
  // Component 2's AC scan: it needs its AC coefficients, so the scan is read.
  TStream &Ac2() { return Scan(2, 1, 63).Add({2}); }
  TStream &Eoi() { return Add({0xFF, 0xD9}); }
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

// A progressive frame of two components (ids 1 and 2) and AC table 0.
TStream Head() {
  return TStream()
      .Add({0xFF, 0xD8})
      .Segment(0xDB, 67)
      .Add({0xFF, 0xC2, 0, 14, 8, 0, 16, 0, 16, 2, 1, 0x11, 0, 2, 0x11, 0})
      .Add({0xFF, 0xC4, 0, 20, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}
TStream Start() { return Head(); }

std::vector<TWalkCase> WalkCases() {
  return {
      // Marks: each range's begin and end, in turn.
      Case("DcScanKeptAcScanLeftOut",
           Start().Dc().Add({1, 2, 0xFF, 0x00, 3}).Mark().Scan(1, 1, 63).Add({4, 5, 6}).Mark().Ac2().Eoi(),
           1),
      Case("StuffedBytesAndRestartsAreData",
           Start()
               .Dc()
               .Mark()
               .Scan(1, 1, 5)
               .Add({0xFF, 0x00, 7, 0xFF, 0xD3, 8, 0xFF, 0xD7, 9})
               .Mark()
               .Segment(0xFE, 20)
               .Ac2()
               .Mark()
               .Scan(1, 6, 63)
               .Add({3})
               .Mark()
               .Eoi(),
           2),
      Case("FillBytesBelongToTheRange",
           Start().Dc().Ac2().Mark().Scan(1, 1, 63).Add({4}).Mark().Add({0xFF, 0xFF, 0xFF, 0xD9}), 1),
      Case("ScansThatFollowEachOtherJoin",
           Start().Dc().Mark().Scan(1, 1, 5).Add({4}).Scan(1, 6, 63).Add({5}).Mark().Ac2().Eoi(), 1),
      Case(
          "TwoApart",
          Start().Dc().Mark().Scan(1, 1, 5).Add({4}).Mark().Ac2().Mark().Scan(1, 6, 63).Add({5}).Mark().Eoi(),
          2),
      Case("RefinementsLeftOutWithTheirFirstScan",
           Start().Dc().Mark().Scan(1, 1, 63, 0, 1).Add({4}).Scan(1, 1, 63, 1, 0).Add({5}).Mark().Ac2().Eoi(),
           1),
      Case("AcOfAComponentThatNeedsIt", Start().Dc().Scan(1, 1, 63).Add({4}).Ac2().Eoi(), 0, true),
      // Component 2 needs its AC coefficients: its scan stays between the ranges.
      Case("AcScanOfAnotherComponent", Start().Dc().Ac2().Mark().Scan(1, 1, 63).Add({4}).Mark().Eoi(), 1),
      Case("TruncatedInAScan", Start().Dc().Scan(1, 1, 63).Add({4, 5, 6}), -1),
      Case("TruncatedInASegment", Start().Add({0xFF, 0xC4, 0, 40, 1, 2}), -1),
      Case("NoStartMarker", TStream().Add({0xFF, 0xD9}), -1),
      Case("StrayByteBetweenSegments", Start().Add({0x00}).Dc().Eoi(), -1),
      Case("ShortSegmentLength", Start().Add({0xFF, 0xC4, 0, 1}).Eoi(), -1),
      // A script that is not whole: the missing coefficients are guessed by libjpeg's
      // smoothing, which a reading with scans left out would not do.
      Case("EndsBeforeAComponentsAcScan", Start().Dc().Scan(1, 1, 63).Add({4}).Eoi(), -1),
      Case("WithoutTheLastRefinement", Start().Dc().Scan(1, 1, 63, 0, 1).Add({4}).Ac2().Eoi(), -1),
      Case("CoefficientsMissing", Start().Dc().Scan(1, 1, 40).Add({4}).Ac2().Eoi(), -1),
      Case("DcNotRefined",
           Start().Add({0xFF, 0xDA, 0, 10, 2, 1, 0, 2, 0, 0, 0, 1, 9}).Scan(1, 1, 63).Add({4}).Ac2().Eoi(),
           -1),
      // Scans libjpeg refuses when it reads them: the file is read whole, and refused.
      Case("SsAboveSe", Start().Dc().Scan(1, 6, 5).Add({4}).Scan(1, 1, 63).Add({5}).Ac2().Eoi(), -1),
      Case("SeBeyondTheBlock", Start().Dc().Scan(1, 1, 70).Add({4}).Ac2().Eoi(), -1),
      Case("RefinementOfTwoBits",
           Start().Dc().Scan(1, 1, 63, 0, 2).Add({4}).Scan(1, 1, 63, 2, 0).Add({5}).Ac2().Eoi(), -1),
      Case("AlTooLarge", Start().Dc().Scan(1, 1, 63, 0, 14).Add({4}).Ac2().Eoi(), -1),
      Case("AcScanOfTwoComponents",
           Start().Dc().Add({0xFF, 0xDA, 0, 10, 2, 1, 0, 2, 0, 1, 63, 0}).Add({4}).Eoi(), -1),
      Case("AcTableNotDefined", Start().Dc().Scan(1, 1, 63, 0, 0, 1).Add({4}).Ac2().Eoi(), -1),
      Case("ComponentNotInTheFrame", Start().Dc().Scan(1, 1, 63).Add({4}).Scan(7, 1, 63).Add({5}).Ac2().Eoi(),
           -1),
      Case("AcBeforeDc", Start().Scan(1, 1, 63).Add({4}).Dc().Ac2().Eoi(), -1),
      Case("FirstScanTwice", Start().Dc().Scan(1, 1, 63).Add({4}).Scan(1, 1, 63).Add({5}).Ac2().Eoi(), -1),
      Case("NoFrame", TStream().Add({0xFF, 0xD8}).Segment(0xDB, 67).Dc().Scan(1, 1, 63).Add({4}).Ac2().Eoi(),
           -1),
      Case("BaselineFrame",
           TStream()
               .Add({0xFF, 0xD8})
               .Add({0xFF, 0xC0, 0, 14, 8, 0, 16, 0, 16, 2, 1, 0x11, 0, 2, 0x11, 0})
               .Dc()
               .Eoi(),
           -1),
  };
}

void PrintTo(const TWalkCase &c, std::ostream *os) { *os << c.Name; }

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
  TStream stream = Start().Dc();
  for (const auto [first, last] : {std::pair{1, 20}, std::pair{21, 40}, std::pair{41, 63}})
    stream.Scan(1, first, last).Add({1}).Scan(2, first, last).Add({2});
  stream.Eoi();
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

// The walk against libjpeg reading every byte, on streams a writer or damage may leave: at
// 1/8 the decoder gives what libjpeg gives with its defaults, or fails where libjpeg fails.
using TBytes = std::vector<uint8_t>;

// The offsets of the stream's SOS markers: in entropy-coded data 0xFF is followed by 0x00
// or a restart marker, so each 0xFF 0xDA is one.
std::vector<size_t> ScanStarts(const TBytes &jpeg) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) starts.push_back(i);
  return starts;
}

TBytes WithEoi(TBytes jpeg, size_t length) {
  jpeg.resize(length);
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  return jpeg;
}

// The stream with scan (by its number) given other Ss, Se and Ah/Al bytes.
TBytes WithScanParameters(TBytes jpeg, size_t scan, uint8_t ss, uint8_t se, uint8_t ahAl) {
  const size_t at = ScanStarts(jpeg)[scan];
  const size_t components = jpeg[at + 4];
  jpeg[at + 5 + 2 * components] = ss;
  jpeg[at + 6 + 2 * components] = se;
  jpeg[at + 7 + 2 * components] = ahAl;
  return jpeg;
}

// The first AC scan (libjpeg's simple progression: the luminance's coefficients 1 to 5).
constexpr size_t FirstAcScan = 1;

struct TDamageCase {
  const char *Name;
  TBytes (*Make)(const TBytes &jpeg);
};
void PrintTo(const TDamageCase &c, std::ostream *os) { *os << c.Name; }

class EighthAsLibjpegTest : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(EighthAsLibjpegTest, SameRowsOrTheSameRefusal) {
  const TBytes jpeg = GetParam().Make(test::EncodeProgressiveJpeg(test::PhotoLike(333, 251, 5), 2, 2, 0));
  TBitmap24 expected;
  bool libjpegReads = true;
  try {
    expected = test::DecodeWithLibjpeg(jpeg, 8);
  } catch (const std::runtime_error &) {
    libjpegReads = false;
  }
  for (const bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    TBitmap24 decoded;
    ASSERT_EQ(DecodeAt(jpeg, 8, fromFile, decoded), libjpegReads);
    if (libjpegReads) {
      EXPECT_TRUE(decoded == expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, EighthAsLibjpegTest,
    ::testing::Values(
        TDamageCase{"Whole", [](const TBytes &j) { return j; }},
        TDamageCase{"CutAtAScanBoundaryClosedWithEoi",
                    [](const TBytes &j) { return WithEoi(j, ScanStarts(j)[4]); }},
        TDamageCase{"EoiInsideAnAcScan",
                    [](const TBytes &j) {
                      const std::vector<size_t> starts = ScanStarts(j);
                      return WithEoi(j, (starts[2] + starts[3]) / 2);
                    }},
        TDamageCase{"WithoutTheLastRefinement",
                    [](const TBytes &j) { return WithEoi(j, ScanStarts(j).back()); }},
        TDamageCase{"AcScansRemoved",
                    [](const TBytes &j) {
                      const std::vector<size_t> starts = ScanStarts(j);
                      TBytes out(j.begin(), j.begin() + long(starts[0]));
                      for (size_t i = 0; i < starts.size(); ++i) {
                        const size_t end = i + 1 < starts.size() ? starts[i + 1] : j.size() - 2;
                        const size_t components = j[starts[i] + 4];
                        if (j[starts[i] + 5 + 2 * components] == 0) // Ss: a DC scan
                          out.insert(out.end(), j.begin() + long(starts[i]), j.begin() + long(end));
                      }
                      out.insert(out.end(), {0xFF, 0xD9});
                      return out;
                    }},
        TDamageCase{"SkippedScanSsAboveSe",
                    [](const TBytes &j) { return WithScanParameters(j, FirstAcScan, 6, 5, 0x02); }},
        TDamageCase{"SkippedScanSeSeventy",
                    [](const TBytes &j) { return WithScanParameters(j, FirstAcScan, 1, 70, 0x02); }},
        TDamageCase{"SkippedScanBadApproximation",
                    [](const TBytes &j) { return WithScanParameters(j, FirstAcScan, 1, 5, 0x31); }},
        TDamageCase{
            "SkippedScanOfTwoComponents",
            [](const TBytes &j) {
              const size_t at = ScanStarts(j)[FirstAcScan];
              TBytes out(j.begin(), j.begin() + long(at));
              out.insert(out.end(), {0xFF, 0xDA, 0, 10, 2, j[at + 5], j[at + 6], 2, 0x11, 1, 5, 0x02});
              out.insert(out.end(), j.begin() + long(at) + 10, j.end());
              return out;
            }}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
