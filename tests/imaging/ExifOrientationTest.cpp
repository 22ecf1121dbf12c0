// EXIF orientation: the tag read from the APP1 block, the bitmap turned, and thumbnails,
// sizes and status text as the picture is seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Convolve.h"
#include "ExifFixture.h"
#include "ExifOrientation.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "OrientBitmap.h"
#include "Stretch.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

using test::CornerMarks;
using test::CornerValue;
using test::ExifBlock;
using test::TCorner;
using test::WithApp1;

// Takes the length from the string, so NUL bytes survive when the string was built with an
// explicit count.
std::vector<uint8_t> Bytes(const std::string &text) { return {text.begin(), text.end()}; }

// An APP1 payload and the orientation it gives.
struct TTagCase {
  // Name becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  std::string Name;
  std::vector<uint8_t> Block;
  int Expected;
};
// gtest finds this by the argument's type and prints the name in place of the block's raw bytes.
void PrintTo(const TTagCase &c, std::ostream *os) { *os << c.Name; }

// The block of value 6 with the offset of IFD0 (after "Exif\0\0" and the byte order
// mark and 42) pointing far past its end.
std::vector<uint8_t> IfdOffsetPastTheEnd() {
  std::vector<uint8_t> block = ExifBlock(6);
  // The offset is the little-endian number at bytes 10 to 13, here 0x7FF0F0F0. Its top bit is
  // clear, so it is huge but still positive when taken as a signed 32-bit value.
  block[10] = block[11] = block[12] = 0xF0, block[13] = 0x7F;
  return block;
}

std::vector<TTagCase> TagCases() {
  std::vector<TTagCase> cases;
  for (int value = 1; value <= 8; ++value)
    cases.push_back({"Value" + std::to_string(value), ExifBlock(value), value});
  // One quarter turn in each direction, with the SHORT stored high byte first.
  cases.push_back({"BigEndian6", ExifBlock(6, true), 6});
  cases.push_back({"BigEndian8", ExifBlock(8, true), 8});
  // A damaged or absurd block is ignored.
  cases.push_back({"Zero", ExifBlock(0), 1});
  // Values outside 1 to 8 fall back to 1, upright; 0xFFFF is the largest a SHORT can hold.
  cases.push_back({"Nine", ExifBlock(9), 1});
  cases.push_back({"Huge", ExifBlock(0xFFFF), 1});
  const std::vector<uint8_t> six = ExifBlock(6);
  // Sixteen bytes are the 6 of the signature, the 8 of the TIFF header and the 2 of the entry
  // count: the directory announces an entry that is no longer there.
  cases.push_back({"Truncated", std::vector<uint8_t>(six.begin(), six.begin() + 16), 1});
  cases.push_back({"IfdOffsetPastTheEnd", IfdOffsetPastTheEnd(), 1});
  // The explicit count keeps the two NULs, at which a plain conversion from the literal would
  // stop.
  cases.push_back({"HeaderOnly", Bytes(std::string("Exif\0\0", 6)), 1});
  cases.push_back({"NotTiff", Bytes(std::string("Exif\0\0", 6) + "no tiff here, only words"), 1});
  // XMP travels in APP1 segments too, so the reader has to tell the two apart by their signature.
  // The 41 bytes include the NUL after the namespace.
  cases.push_back({"Xmp", Bytes(std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41)), 1});
  // An empty vector may hand over a null pointer together with the size 0.
  cases.push_back({"Empty", {}, 1});
  return cases;
}

class ExifTagTest : public ::testing::TestWithParam<TTagCase> {};

TEST_P(ExifTagTest, ReadsTheOrientation) {
  const std::vector<uint8_t> &block = GetParam().Block;
  EXPECT_EQ(ExifOrientation(block.data(), block.size()), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Blocks, ExifTagTest, ::testing::ValuesIn(TagCases()),
                         [](const auto &info) { return info.param.Name; });

// Where the marks seen in the top left (black) and top right (grey) corners lie in the
// stored picture of each orientation; 5 to 8 store the seen width as the height.
struct TOrientCase {
  int Orientation;
  // Both corners are positions in the stored picture, before it is turned for viewing.
  TCorner Black;
  TCorner Grey;
};
void PrintTo(const TOrientCase &c, std::ostream *os) { *os << "Orientation" << c.Orientation; }

// Orientation 6 is turned a quarter clockwise for viewing: the stored bottom left comes to the top
// left, so black is stored there, and the stored top left comes to the top right, so grey is
// stored there. Orientation 8 turns the other way.
const TOrientCase kOrientCases[] = {
    {1, TCorner::TopLeft, TCorner::TopRight},       {2, TCorner::TopRight, TCorner::TopLeft},
    {3, TCorner::BottomRight, TCorner::BottomLeft}, {4, TCorner::BottomLeft, TCorner::BottomRight},
    {5, TCorner::TopLeft, TCorner::BottomLeft},     {6, TCorner::BottomLeft, TCorner::TopLeft},
    {7, TCorner::BottomRight, TCorner::TopRight},   {8, TCorner::TopRight, TCorner::BottomRight},
};

// The stored picture of a picture seen as width x height with its marks up top.
TBitmap24 Stored(const TOrientCase &c, int width, int height) {
  // The marks are a quarter of each side, so swapping the sides swaps the block's sides too. Seen
  // as 8 x 4, a turned picture is stored as 4 x 8 with 1 x 2 blocks, which turn into the 2 x 1
  // blocks of the upright one.
  return SwapsSides(c.Orientation) ? CornerMarks(height, width, c.Black, c.Grey)
                                   : CornerMarks(width, height, c.Black, c.Grey);
}

class OrientationTest : public ::testing::TestWithParam<TOrientCase> {
protected:
  // A tagged JPEG file of the stored picture.
  std::string TaggedFile(int width, int height) {
    // The size is in the name, so a test that writes several sizes gets a file for each.
    const std::string path =
        Folder.File("seen" + std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    // Quality 95 keeps the marks close to 0, 128 and 255. The tag goes in after encoding, so the
    // pixels stay in their stored orientation and it is left to the reader to turn them.
    test::WriteBytes(
        path, WithApp1(EncodeJpeg(Stored(GetParam(), width, height), 95), ExifBlock(GetParam().Orientation)));
    return path;
  }

  // gtest makes a new fixture object for every test, so orientations don't share files.
  test::TTempFolder Folder;
};

TEST_P(OrientationTest, OrientBitmapTurnsTheMarksUpright) {
  // No JPEG lies between the two pictures, so they must agree exactly and not just nearly.
  EXPECT_EQ(OrientBitmap(Stored(GetParam(), 8, 4), GetParam().Orientation),
            CornerMarks(8, 4, TCorner::TopLeft, TCorner::TopRight));
}

// A reduced and an enlarged picture take different ways through the maker.
TEST_P(OrientationTest, ThumbnailSizesAndStatusAreTheSeenOnes) {
  // 320 x 200 is scaled by 150 / 320 = 0.46875, and its height of 93.75 is cut to 93. 100 x 60
  // grows by 1.5 to 150 x 90.
  const struct {
    int Width, Height, ThumbWidth, ThumbHeight;
  } sizes[] = {{320, 200, 150, 93}, {100, 60, 150, 90}};
  for (const auto &size : sizes) {
    SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
    const TThumbnailResult result = MakeThumbnail(TaggedFile(size.Width, size.Height), {});
    ASSERT_TRUE(result.Ok);
    EXPECT_EQ(result.Orientation, GetParam().Orientation);
    // Image sizes are the seen ones too: for 5 to 8 the file itself holds 200 x 320.
    EXPECT_EQ(result.ImageWidth, size.Width);
    EXPECT_EQ(result.ImageHeight, size.Height);
    // The two escaped bytes are the multiplication sign in UTF-8.
    EXPECT_EQ(result.StatusText,
              " " + std::to_string(size.Width) + "\xC3\x97" + std::to_string(size.Height) + " Pixels");
    // The sizes are asserted first, because CornerValue works out where to look from the
    // thumbnail's own size.
    ASSERT_EQ(result.Thumb.Width(), size.ThumbWidth);
    ASSERT_EQ(result.Thumb.Height(), size.ThumbHeight);
    // Scaling and JPEG loss shift the values, so each mark gets a band: below 48, 96 to 160, above
    // 208. The bands don't touch, so a mark in the wrong corner fails.
    EXPECT_LT(CornerValue(result.Thumb, TCorner::TopLeft), 48);
    EXPECT_NEAR(CornerValue(result.Thumb, TCorner::TopRight), 128, 32);
    EXPECT_GT(CornerValue(result.Thumb, TCorner::BottomLeft), 208);
    EXPECT_GT(CornerValue(result.Thumb, TCorner::BottomRight), 208);
  }
}

// Scaled in the stored orientation to the transposed size, turned, then sharpened.
TEST_P(OrientationTest, StreamedThumbnailEqualsTheWholeBitmapWay) {
  const std::string path = TaggedFile(320, 200);
  TThumbnailOptions options;
  options.SharpenOn = true;
  options.SharpenStrong = true;
  options.Exact = true;
  TBitmap24 expected;
  // Decoding leaves the picture as stored, 200 x 320 for orientations 5 to 8; the steps below turn
  // it.
  ASSERT_TRUE(DecodeJpegBitmap(TImageInput::File(path), expected));
  // The box is fitted to the seen size, giving 150 x 93. A picture with swapped sides is therefore
  // stretched to 93 x 150 and becomes 150 x 93 once turned.
  const TSize seen = FitIntoBox(320, 200, options.BoxWidth, options.BoxHeight);
  const bool swap = SwapsSides(GetParam().Orientation);
  StretchBitmap(&expected, swap ? seen.Height : seen.Width, swap ? seen.Width : seen.Height);
  // The comparison is exact, so the order matters: stretching rounds along the stored axes, and
  // sharpening sees the picture already turned.
  expected = SharpenBitmap(OrientBitmap(std::move(expected), GetParam().Orientation), true);
  EXPECT_EQ(MakeThumbnail(path, options).Thumb, expected);
}

TEST_P(OrientationTest, HeaderGivesTheSeenSize) {
  TImageHeader header;
  // Orientations 5 to 8 are stored as 200 x 320, so the display sizes must swap back to 320 x 200.
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(TaggedFile(320, 200)), header));
  EXPECT_EQ(header.Orientation, GetParam().Orientation);
  EXPECT_EQ(header.DisplayWidth(), 320);
  EXPECT_EQ(header.DisplayHeight(), 200);
}

INSTANTIATE_TEST_SUITE_P(Tags, OrientationTest, ::testing::ValuesIn(kOrientCases), [](const auto &info) {
  return "Orientation" + std::to_string(info.param.Orientation);
});

// A file tagged upright, or with a block that cannot be read, makes exactly the thumbnail
// of the same picture without any tag.
TEST(OrientationUpright, TaggedOneOrDamagedBlockEqualsUntagged) {
  test::TTempFolder folder;
  // One encoding serves every file, so any difference in a result comes from the APP1 block alone.
  const std::vector<uint8_t> plain = EncodeJpeg(test::PhotoLike(300, 200, 7), 90);
  const std::string plainPath = folder.File("plain.jpg");
  test::WriteBytes(plainPath, plain);
  const TThumbnailResult untagged = MakeThumbnail(plainPath, {});
  ASSERT_TRUE(untagged.Ok);
  const std::vector<uint8_t> six = ExifBlock(6);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> blocks = {
      {"TaggedOne", ExifBlock(1)},
      {"Nine", ExifBlock(9)},
      {"Truncated", std::vector<uint8_t>(six.begin(), six.begin() + 16)},
      {"IfdOffsetPastTheEnd", IfdOffsetPastTheEnd()},
  };
  for (const auto &[name, block] : blocks) {
    SCOPED_TRACE(name);
    const std::string path = folder.File(name + ".jpg");
    test::WriteBytes(path, WithApp1(plain, block));
    const TThumbnailResult result = MakeThumbnail(path, {});
    ASSERT_TRUE(result.Ok);
    EXPECT_EQ(result.Orientation, 1);
    EXPECT_EQ(result.ImageWidth, 300);
    EXPECT_EQ(result.ImageHeight, 200);
    EXPECT_EQ(result.StatusText, untagged.StatusText);
    // Encoding both at the same quality compares the thumbnails as finished JPEG bytes.
    EXPECT_EQ(EncodeThumbnail(result.Thumb, 90), EncodeThumbnail(untagged.Thumb, 90));
  }
}

// The date taken as the camera wrote it, beside the orientation; none without the tag.
TEST(DateTaken, ReadFromTheExifBlockAsWritten) {
  const std::vector<uint8_t> photo = EncodeJpeg(test::PhotoLike(64, 48, 1), 90);
  for (const bool bigEndian : {false, true}) {
    // The date's 19 characters and the NUL fill the tag's 20 bytes; the NUL must not show up in
    // DateTaken. Orientation 6 checks that one block yields both facts.
    const std::vector<uint8_t> dated = WithApp1(photo, ExifBlock(6, bigEndian, "2024:05:01 13:45:10"));
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(dated.data(), dated.size()), header));
    EXPECT_EQ(header.DateTaken, "2024:05:01 13:45:10");
    EXPECT_EQ(header.Orientation, 6);
  }
  // A block without the date tag and, further down, a file without any block are separate cases
  // with the same empty result.
  const std::vector<uint8_t> undated = WithApp1(photo, ExifBlock(1));
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(undated.data(), undated.size()), header));
  EXPECT_EQ(header.DateTaken, "");
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(photo.data(), photo.size()), header));
  EXPECT_EQ(header.DateTaken, "");
}

// OffsetTimeOriginal as written when it is an offset; nothing for a camera that wrote blanks
// or for text that is no offset, so such a photo counts as taken in local time.
struct TOffsetCase {
  const char *Name;
  const char *Stored; // nullptr: no tag
  const char *Read;
};
void PrintTo(const TOffsetCase &c, std::ostream *os) { *os << c.Name; }

class DateOffsetTest : public testing::TestWithParam<TOffsetCase> {};

TEST_P(DateOffsetTest, ReadBesideTheDateTaken) {
  const std::vector<uint8_t> photo = EncodeJpeg(test::PhotoLike(32, 24, 1), 90);
  for (const bool bigEndian : {false, true}) {
    const std::vector<uint8_t> dated =
        WithApp1(photo, ExifBlock(1, bigEndian, "2024:05:01 13:45:10", GetParam().Stored));
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(dated.data(), dated.size()), header));
    EXPECT_EQ(header.DateTaken, "2024:05:01 13:45:10");
    EXPECT_EQ(header.DateOffset, GetParam().Read);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateOffsetTest,
    testing::Values(TOffsetCase{"None", nullptr, ""}, TOffsetCase{"Tokyo", "+09:00", "+09:00"},
                    TOffsetCase{"NewYork", "-05:00", "-05:00"}, TOffsetCase{"India", "+05:30", "+05:30"},
                    TOffsetCase{"Utc", "+00:00", "+00:00"}, TOffsetCase{"Blanks", "   :  ", ""},
                    TOffsetCase{"NoSign", "09:00", ""}, TOffsetCase{"NoColon", "+0900", ""},
                    TOffsetCase{"Hour25", "+25:00", ""}, TOffsetCase{"Minute60", "+09:60", ""},
                    TOffsetCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.Name); });

// Tags are the raw values written into the file, Facts the texts expected from it; an empty text
// means that the fact is missing.
struct TCameraCase {
  const char *Name;
  test::TCameraTags Tags;
  TCameraFacts Facts;
};

void PrintTo(const TCameraCase &c, std::ostream *os) { *os << c.Name; }

} // namespace

// This stands outside the unnamed namespace because gtest finds it by argument-dependent lookup,
// which does not look into an unnamed namespace nested in the type's own.
void PrintTo(const TCameraFacts &f, std::ostream *os) {
  *os << '{' << f.Camera << " | " << f.Lens << " | " << f.FocalLength << " | " << f.Aperture << " | "
      << f.Exposure << " | " << f.Iso << '}';
}

namespace {

class CameraFactsTest : public ::testing::TestWithParam<TCameraCase> {};

// The camera facts as people read them, from the header of a JPEG of either byte order.
TEST_P(CameraFactsTest, ReadFromTheHeader) {
  const std::vector<uint8_t> photo = EncodeJpeg(test::PhotoLike(64, 48, 1), 90);
  for (const bool bigEndian : {false, true}) {
    // The facts must not depend on the byte order, so both blocks are held against the same
    // expectation.
    const std::vector<uint8_t> tagged = WithApp1(photo, test::CameraExifBlock(GetParam().Tags, bigEndian));
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(tagged.data(), tagged.size()), header));
    EXPECT_EQ(header.Camera, GetParam().Facts) << (bigEndian ? "big-endian" : "little-endian");
  }
}

// Lets a case fit on a line: focal length, f-number and exposure time each come as numerator and
// denominator. A null text, a zero denominator or an ISO of 0 leaves that tag out of the block.
test::TCameraTags Tags(const char *make, const char *model, const char *lens, uint32_t mm, uint32_t mmDen,
                       uint32_t f, uint32_t fDen, uint32_t t, uint32_t tDen, int iso) {
  test::TCameraTags tags;
  tags.Make = make;
  tags.Model = model;
  tags.Lens = lens;
  tags.FocalLength[0] = mm, tags.FocalLength[1] = mmDen;
  tags.FNumber[0] = f, tags.FNumber[1] = fDen;
  tags.Exposure[0] = t, tags.Exposure[1] = tDen;
  tags.Iso = iso;
  return tags;
}

// The make is put before the model unless the model already starts with its first word, and
// padding blanks are dropped. Numbers are rounded to one decimal: 6860/1000 gives 6.9 mm, 178/100
// gives f/1.8. Exposures such as 1/3 stay fractions, while 6/10 and 25/10 read 0.6 s and 2.5 s.
// The literal with the control character is split because the hex escape would otherwise take in
// the C that follows.
INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraFactsTest,
    ::testing::Values(
        TCameraCase{"ModelNamesTheMake",
                    Tags("Canon", "Canon EOS R5", "RF24-105mm F4 L IS USM", 50, 1, 4, 1, 1, 250, 400),
                    {"Canon EOS R5", "RF24-105mm F4 L IS USM", "50 mm", "f/4", "1/250 s", "ISO 400"}},
        TCameraCase{"MakeBeforeTheModel",
                    Tags("Apple", "iPhone 15 Pro", nullptr, 6860, 1000, 178, 100, 1, 120, 80),
                    {"Apple iPhone 15 Pro", "", "6.9 mm", "f/1.8", "1/120 s", "ISO 80"}},
        TCameraCase{"CompanyNameAndPadding",
                    Tags("NIKON CORPORATION", "NIKON D750   ", "  ", 35, 1, 28, 10, 25, 10, 6400),
                    {"NIKON D750", "", "35 mm", "f/2.8", "2.5 s", "ISO 6400"}},
        TCameraCase{"ModelAloneAThirdOfASecond",
                    Tags(nullptr, "X100V", nullptr, 0, 0, 0, 0, 1, 3, 0),
                    {"X100V", "", "", "", "1/3 s", ""}},
        TCameraCase{"MakeAloneNoFractionOfASecond",
                    Tags("Leica", nullptr, nullptr, 0, 0, 0, 0, 6, 10, 0),
                    {"Leica", "", "", "", "0.6 s", ""}},
        // A zero denominator and zero values are no facts; control characters become blanks.
        TCameraCase{"NonsenseLeftOut",
                    Tags("Acme\x01"
                         "Co",
                         nullptr, nullptr, 50, 0, 0, 1, 1, 0, 0),
                    {"Acme Co", "", "", "", "", ""}},
        TCameraCase{"NoneAtAll", Tags(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0), {}}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
