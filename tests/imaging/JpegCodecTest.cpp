/*
 * Tests the JPEG encoder and decoder in three ways: round trips within a tolerance, exact
 * comparison with libjpeg's own results, and inputs that must be refused. Pictures from the
 * fixtures are encoded in memory and decoded into a bitmap or, where the number of calls matters,
 * into a sink that counts them. Several of the bad inputs are a good file cut short or patched at
 * offsets counted from its frame header.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"

namespace lorvane {
namespace {

using test::PhotoLike;
using test::Uniform;

// Passes on a pointer and a size, so the caller keeps the bytes alive: in Memory(EncodeJpeg(...))
// the temporary vector lasts until the enclosing decode call has returned.
TImageInput Memory(const std::vector<uint8_t> &bytes) {
  return TImageInput::Memory(bytes.data(), bytes.size());
}

// Records what the decoder delivers; may stop after a number of rows.
class TRecordingSink final : public TImageRowSink {
public:
  explicit TRecordingSink(int stopAfter = -1) : FStopAfter(stopAfter) {}
  bool Begin(int, int) noexcept override {
    ++Begins;
    return true;
  }
  // Refuses at row FStopAfter itself: with 3 the answers are true, true, false. The default of -1
  // is never met by a count that goes up from 0, so each row is accepted.
  bool Row(int, const uint8_t *) noexcept override { return ++Rows != FStopAfter; }

  int Begins = 0;
  int Rows = 0;

private:
  int FStopAfter;
};

// The offset of the first start-of-frame marker (baseline or progressive), or 0.
size_t FrameOffset(const std::vector<uint8_t> &jpeg, uint8_t marker = 0xC0) {
  // Searching raw bytes does not trip over the compressed data, where 0xFF is followed by 0 or a
  // restart marker. Offset 0 is free to mean not found, as a JPEG begins with 0xFF 0xD8.
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  return 0;
}

// Rewrites the picture size in the frame header, leaving the rest of the file as it is.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, int width, int height) {
  // Counted from the marker's 0xFF, marker and length take four bytes and precision one; then come
  // the height at 5 and the width at 7, high byte first, and the component count at 9. A side of
  // 65000 is 0xFDE8, stored as 0xFD, 0xE8.
  const size_t sof = FrameOffset(jpeg);
  jpeg[sof + 5] = uint8_t(height >> 8);
  jpeg[sof + 6] = uint8_t(height);
  jpeg[sof + 7] = uint8_t(width >> 8);
  jpeg[sof + 8] = uint8_t(width);
  return jpeg;
}

// Loops over the height and stride of a alone, so b must be no smaller; check the sizes first.
int MaxDifference(const TBitmap24 &a, const TBitmap24 &b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (size_t i = 0; i < a.Stride(); ++i)
      worst = std::max(worst, std::abs(int(a.Row(y)[i]) - int(b.Row(y)[i])));
  return worst;
}

TEST(JpegCodec, RoundTripKeepsSizeAndColourOrder) {
  // The colour is flat, so subsampling costs nothing, and lopsided: blue and red swapped would
  // differ by 230 - 20 = 210, far past the tolerance of 3.
  TBitmap24 source = Uniform(40, 24, 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t *pixel = source.Row(y) + 3 * x;
      pixel[0] = 230; // blue
      pixel[1] = 120; // green
      pixel[2] = 20;  // red
    }
  const std::vector<uint8_t> jpeg = EncodeJpeg(source, 95);
  ASSERT_FALSE(jpeg.empty());
  TBitmap24 decoded;
  ASSERT_TRUE(DecodeJpegBitmap(Memory(jpeg), decoded));
  ASSERT_EQ(decoded.Width(), 40);
  ASSERT_EQ(decoded.Height(), 24);
  EXPECT_LE(MaxDifference(decoded, source), 3);
}

TEST(JpegCodec, PhotoRoundTripStaysClose) {
  const TBitmap24 source = PhotoLike(97, 61, 7);
  TBitmap24 decoded;
  ASSERT_TRUE(DecodeJpegBitmap(Memory(EncodeJpeg(source, 100)), decoded));
  ASSERT_EQ(decoded.Width(), 97);
  ASSERT_EQ(decoded.Height(), 61);
  EXPECT_LE(MaxDifference(decoded, source), 40); // chroma subsampling of the noise
}

// The rows handed to the sink are libjpeg's own, byte for byte, whatever the row length
// (the decoder reads them into rows of its own placing).
TEST(JpegCodec, RowsEqualLibjpegsOwnDecode) {
  // These widths make rows of 3, 15, 48, 129, 291 and 1026 bytes, of which only 48 is a multiple
  // of four.
  for (int width : {1, 5, 16, 43, 97, 342}) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(width, 21, uint32_t(width)), 90);
    TBitmap24 decoded;
    ASSERT_TRUE(DecodeJpegBitmap(Memory(jpeg), decoded)) << width;
    EXPECT_TRUE(decoded == test::DecodeWithLibjpeg(jpeg)) << width << " pixels wide";
  }
}

TEST(JpegCodec, EncoderWritesBaselineAtTheLibraryTables) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(32, 32, 8), 90);
  ASSERT_NE(FrameOffset(jpeg, 0xC0), 0u) << "baseline frame";
  EXPECT_EQ(FrameOffset(jpeg, 0xC2), 0u) << "progressive frame";
  EXPECT_EQ(jpeg[FrameOffset(jpeg) + 9], 3) << "three components";
  EXPECT_EQ(test::LuminanceTable(jpeg), test::LibjpegLuminanceTable(90));
  EXPECT_EQ(test::LuminanceTable(EncodeJpeg(PhotoLike(32, 32, 8), 40)), test::LibjpegLuminanceTable(40));
  // Two failed reads would both be empty and compare equal above; this line shows that the tables
  // are real and follow the quality.
  EXPECT_NE(test::LibjpegLuminanceTable(90), test::LibjpegLuminanceTable(40));
}

TEST(JpegCodec, EncoderRefusesAnEmptyBitmap) { EXPECT_TRUE(EncodeJpeg(TBitmap24(), 90).empty()); }

TEST(JpegCodec, GreyscaleDecodesToThreeEqualChannels) {
  TBitmap24 decoded;
  ASSERT_TRUE(DecodeJpegBitmap(Memory(test::EncodeGreyJpeg(17, 9, 100)), decoded));
  ASSERT_EQ(decoded.Width(), 17);
  EXPECT_LE(MaxDifference(decoded, Uniform(17, 9, 100)), 1);
}

struct TCmykCase {
  const char *Name;
  uint8_t Stored[4]; // as written into the file
  bool Adobe;
  bool Ycck;
  uint8_t Bgr[3];
};
// The case's name in test names and failure messages.
void PrintTo(const TCmykCase &c, std::ostream *os) { *os << c.Name; }

class CmykTest : public ::testing::TestWithParam<TCmykCase> {};

// Each channel is expected to be the light its ink leaves times the light black leaves: for
// AdobeHalfBlack, 255 * 127 / 255 = 127. The picture is one flat colour, so a single pixel stands
// for all of it.
TEST_P(CmykTest, DecodesToSoundColour) {
  const TCmykCase &c = GetParam();
  TBitmap24 decoded;
  ASSERT_TRUE(DecodeJpegBitmap(Memory(test::EncodeCmykJpeg(16, 16, c.Stored, c.Adobe, c.Ycck)), decoded));
  ASSERT_EQ(decoded.Width(), 16);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(decoded.Pixel(8, 8)[i], c.Bgr[i], 3) << "channel " << i;
}

// Adobe files store ink inverted (255 is none); plain files store it as it is.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CmykTest,
    ::testing::Values(TCmykCase{"AdobeNoInk", {255, 255, 255, 255}, true, false, {255, 255, 255}},
                      TCmykCase{"AdobeCyan", {0, 255, 255, 255}, true, false, {255, 255, 0}},
                      TCmykCase{"AdobeHalfBlack", {255, 255, 255, 127}, true, false, {127, 127, 127}},
                      TCmykCase{"PlainCyan", {255, 0, 0, 0}, false, false, {255, 255, 0}},
                      TCmykCase{"PlainBlack", {0, 0, 0, 255}, false, false, {0, 0, 0}},
                      TCmykCase{"YcckYellow", {255, 255, 0, 255}, true, true, {0, 255, 255}}),
    [](const auto &info) { return std::string(info.param.Name); });

struct TBadCase {
  const char *Name;
  std::vector<uint8_t> (*Make)(const std::vector<uint8_t> &good);
};
// The case's name in test names and failure messages.
void PrintTo(const TBadCase &c, std::ostream *os) { *os << c.Name; }

class DamagedInputTest : public ::testing::TestWithParam<TBadCase> {};

// The bitmap starts at 3 x 3, so finding it empty shows that a failed decode clears its output.
// libjpeg by itself only warns when the data ends early and fills in the rest, so DataCutInHalf
// also requires the decoder to count that as failure.
TEST_P(DamagedInputTest, FailsWithoutRows) {
  const std::vector<uint8_t> good = EncodeJpeg(PhotoLike(64, 48, 9), 90);
  const std::vector<uint8_t> bad = GetParam().Make(good);
  TBitmap24 decoded(3, 3);
  EXPECT_FALSE(DecodeJpegBitmap(Memory(bad), decoded));
  EXPECT_TRUE(decoded.Empty());
}

// A size past the end gives the whole input. HeaderCut keeps FrameOffset + 6 bytes, which ends the
// file between the two bytes of the height.
std::vector<uint8_t> Cut(const std::vector<uint8_t> &good, size_t size) {
  return std::vector<uint8_t>(good.begin(), good.begin() + std::min(size, good.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedInputTest,
    ::testing::Values(
        TBadCase{"Empty", [](const std::vector<uint8_t> &) { return std::vector<uint8_t>(); }},
        TBadCase{"Text",
                 [](const std::vector<uint8_t> &) {
                   const std::string text = "not a picture at all\n";
                   return std::vector<uint8_t>(text.begin(), text.end());
                 }},
        TBadCase{"PngSignature",
                 [](const std::vector<uint8_t> &) {
                   return std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10};
                 }},
        TBadCase{"OnlyTheStartMarker", [](const std::vector<uint8_t> &good) { return Cut(good, 2); }},
        TBadCase{"HeaderCut",
                 [](const std::vector<uint8_t> &good) { return Cut(good, FrameOffset(good) + 6); }},
        TBadCase{"DataCutInHalf",
                 [](const std::vector<uint8_t> &good) { return Cut(good, good.size() / 2); }},
        TBadCase{"FrameWithoutComponents",
                 [](const std::vector<uint8_t> &good) {
                   std::vector<uint8_t> bad = good;
                   bad[FrameOffset(bad) + 9] = 0;
                   return bad;
                 }},
        TBadCase{"ZeroWidth", [](const std::vector<uint8_t> &good) { return WithFrameSize(good, 0, 48); }}),
    [](const auto &info) { return std::string(info.param.Name); });

// 65000 is below libjpeg's own limit of 65500 a side, so the header still reads and the refusal
// has to come from elsewhere: the pixels would take 65000 * 65000 * 3 = 12,675,000,000 bytes. No
// call to Begin shows that it comes before the sink is asked for room.
TEST(JpegCodec, BombHeaderIsRefusedBeforeAnyAllocation) {
  const std::vector<uint8_t> bomb = WithFrameSize(EncodeJpeg(PhotoLike(16, 16, 10), 90), 65000, 65000);
  int width = 0, height = 0;
  ASSERT_TRUE(ReadJpegSize(Memory(bomb), width, height));
  EXPECT_EQ(width, 65000);
  EXPECT_EQ(height, 65000);
  TRecordingSink sink;
  EXPECT_FALSE(DecodeJpeg(Memory(bomb), sink));
  EXPECT_EQ(sink.Begins, 0) << "the sink was asked to hold the picture";
  EXPECT_EQ(sink.Rows, 0);
}

// A stop by the sink counts as a failed decode though the file is good; the second run over the
// same bytes shows that all 40 rows can be had.
TEST(JpegCodec, SinkCanStopTheDecode) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(16, 40, 11), 90);
  TRecordingSink stopping(3);
  EXPECT_FALSE(DecodeJpeg(Memory(jpeg), stopping));
  EXPECT_EQ(stopping.Rows, 3);
  TRecordingSink all;
  EXPECT_TRUE(DecodeJpeg(Memory(jpeg), all));
  EXPECT_EQ(all.Begins, 1);
  EXPECT_EQ(all.Rows, 40);
}

TEST(JpegCodec, ReadsSizeFromFileAndRefusesMissingFile) {
  test::TTempFolder folder;
  test::WriteBytes(folder.File("a.jpg"), EncodeJpeg(PhotoLike(33, 21, 12), 90));
  int width = 0, height = 0;
  ASSERT_TRUE(ReadJpegSize(TImageInput::File(folder.File("a.jpg")), width, height));
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 21);
  EXPECT_FALSE(ReadJpegSize(TImageInput::File(folder.File("missing.jpg")), width, height));
}

} // namespace
} // namespace lorvane
