// The codec table: a picture is read as what its bytes are, whatever its name; every
// format's damaged and cut files are refused without a crash; what each format's header
// holds (date taken, orientation, size as seen); WebP's scaled decode and animations; the
// formats' names for the texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapSink.h"
#include "CmykTransform.h"
#include "ExifFixture.h"
#include "FormatFixture.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegEncoder.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

std::vector<uint8_t> Tiff(int orientation, const char *date = "2019:02:03 04:05:06",
                          const char *offset = nullptr) {
  std::vector<uint8_t> exif = test::ExifBlock(orientation, false, date, offset);
  exif.erase(exif.begin(), exif.begin() + 6);
  return exif;
}

std::vector<uint8_t> Heic(const test::TRgbaPicture &picture, const test::THeifOptions &options = {}) {
  std::vector<uint8_t> bytes;
  return test::HeifBytes(picture, options, bytes) ? bytes : std::vector<uint8_t>();
}

bool Decode(const std::vector<uint8_t> &bytes, TBitmap24 &bitmap) {
  return DecodeImageBitmap(TImageInput::Memory(bytes.data(), bytes.size()), bitmap);
}

struct TFileCase {
  const char *Name;
  std::vector<uint8_t> (*Make)(const test::TRgbaPicture &);
  // How close the decoded picture keeps to the one written: a GIF has 255 colours.
  double MinPsnr = 30.0;
};
void PrintTo(const TFileCase &c, std::ostream *os) { *os << c.Name; }

const TFileCase Files[] = {
    {"Jpeg", [](const test::TRgbaPicture &p) { return EncodeJpeg(test::OverMatte(p), 95); }},
    {"Png", [](const test::TRgbaPicture &p) { return test::PngBytes(p, test::TPngKind::Rgb); }},
    {"PngInterlaced",
     [](const test::TRgbaPicture &p) { return test::PngBytes(p, test::TPngKind::Interlaced); }},
    {"WebpLossy", [](const test::TRgbaPicture &p) { return test::WebpBytes(p, false); }},
    {"WebpLossless", [](const test::TRgbaPicture &p) { return test::WebpBytes(p, true); }},
    {"Gif", [](const test::TRgbaPicture &p) { return test::GifBytes(p); }, 27.0},
    {"GifInterlaced",
     [](const test::TRgbaPicture &p) {
       test::TGifOptions options;
       options.Interlaced = true;
       return test::GifBytes(p, options);
     },
     27.0},
    {"Heic", [](const test::TRgbaPicture &p) { return Heic(p); }},
    {"Avif",
     [](const test::TRgbaPicture &p) {
       test::THeifOptions options;
       options.Kind = test::THeifKind::Avif;
       return Heic(p, options);
     }},
};

class FormatFileTest : public ::testing::TestWithParam<TFileCase> {};

// The content decides: a file named as another format (or as none) reads the same.
TEST_P(FormatFileTest, IsReadAsWhatItHoldsWhateverItsName) {
  const test::TRgbaPicture picture = test::TestPicture(64, 48);
  const std::vector<uint8_t> bytes = GetParam().Make(picture);
  if (bytes.empty()) GTEST_SKIP() << "no encoder";
  test::TTempFolder folder;
  TBitmap24 fromMemory;
  ASSERT_TRUE(Decode(bytes, fromMemory));
  EXPECT_GE(test::Psnr(fromMemory, test::OverMatte(picture)), GetParam().MinPsnr);
  for (const char *name : {"x.jpg", "x.png", "x.heic", "x.webp", "x.avif", "x.txt"}) {
    test::WriteBytes(folder.Path() / name, bytes);
    TBitmap24 fromFile;
    EXPECT_TRUE(DecodeImageBitmap(TImageInput::File(folder.File(name)), fromFile)) << name;
    EXPECT_EQ(fromFile, fromMemory) << name;
  }
}

// Cut anywhere or with bytes damaged, a file is refused or decoded; never a crash or a hang
// (the sanitizers watch every read).
TEST_P(FormatFileTest, CutAndDamagedFilesAreRefusedOrRead) {
  const std::vector<uint8_t> bytes = GetParam().Make(test::TestPicture(64, 48));
  if (bytes.empty()) GTEST_SKIP() << "no encoder";
  int refused = 0;
  for (size_t cut :
       {size_t(0), size_t(4), size_t(12), size_t(40), bytes.size() / 3, bytes.size() / 2, bytes.size() - 9}) {
    TBitmap24 bitmap;
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    if (!Decode(part, bitmap)) ++refused;
  }
  EXPECT_GE(refused, 6) << "a file cut in half must not read as whole";
  for (size_t at = 0; at < bytes.size(); at += bytes.size() / 97 + 1) {
    std::vector<uint8_t> damaged = bytes;
    for (size_t i = at; i < std::min(at + 8, damaged.size()); ++i)
      damaged[i] ^= 0xA5;
    TBitmap24 bitmap;
    if (Decode(damaged, bitmap)) {
      EXPECT_EQ(bitmap.Width(), 64) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, FormatFileTest, ::testing::ValuesIn(Files),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(CodecTable, HeadersGiveTheDateTakenAndTheSizeAsSeen) {
  const test::TRgbaPicture picture = test::TestPicture(60, 40);
  struct TCase {
    const char *Name;
    std::vector<uint8_t> Bytes;
    int Orientation; // what the header says is left to turn
  };
  test::THeifOptions heic;
  heic.Orientation = 6;
  const char *const date = "2019:02:03 04:05:06", *const offset = "-07:00";
  heic.Tiff = Tiff(6, date, offset);
  std::vector<TCase> cases = {
      {"Png", test::PngBytes(picture, test::TPngKind::Rgb, {}, Tiff(6, date, offset)), 6},
      {"WebpLossless", test::WebpBytes(picture, true, {}, Tiff(8, date, offset)), 8},
      {"WebpLossy", test::WebpBytes(picture, false, {}, Tiff(3, date, offset)), 3},
      // libheif turns the picture itself: its EXIF tag is a description of that, not applied again.
      {"Heic", Heic(test::TestPicture(40, 60), heic), 1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Bytes.empty()) continue;
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(c.Bytes.data(), c.Bytes.size()), header));
    EXPECT_EQ(header.DateTaken, date);
    EXPECT_EQ(header.DateOffset, offset);
    EXPECT_EQ(header.Orientation, c.Orientation);
    EXPECT_EQ(header.Width, c.Orientation == 1 ? 40 : 60);
    EXPECT_FALSE(header.Scales.empty());
    EXPECT_GT(header.MemoryAt(1), uint64_t(60 * 40 * 3));
  }
}

TEST(CodecTable, HeifTransformationsAreAppliedOnce) {
  const test::TRgbaPicture seen = test::TestPicture(48, 32);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    test::THeifOptions options;
    options.Orientation = orientation;
    options.Tiff = Tiff(orientation);
    const std::vector<uint8_t> bytes = Heic(seen, options);
    if (bytes.empty()) GTEST_SKIP() << "no HEVC encoder";
    TBitmap24 bitmap;
    ASSERT_TRUE(Decode(bytes, bitmap));
    EXPECT_GE(test::Psnr(bitmap, test::OverMatte(seen)), 30.0);
  }
}

// A colour description by numbers: Display P3's primaries become a profile the thumbnails
// carry; sRGB's need none.
TEST(CodecTable, HeifNclxPrimariesOtherThanSrgbBecomeAProfile) {
  const test::TRgbaPicture picture = test::TestPicture(32, 24);
  for (const auto &[primaries, profiled] : {std::pair{12, true}, std::pair{1, false}}) {
    // The AV1 writer stores the description in a colr box (the HEVC one only in the stream).
    test::THeifOptions options;
    options.Kind = test::THeifKind::Avif;
    options.NclxPrimaries = primaries;
    const std::vector<uint8_t> bytes = Heic(picture, options);
    if (bytes.empty()) GTEST_SKIP() << "no AV1 encoder";
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(bytes.data(), bytes.size()), header));
    EXPECT_EQ(!header.IccProfile.empty(), profiled) << primaries;
    if (profiled) {
      EXPECT_TRUE(IsRgbProfile(header.IccProfile));
    }
  }
}

TEST(CodecTable, AnimatedWebpGivesItsFirstFrame) {
  const test::TRgbaPicture picture = test::TestPicture(40, 30);
  TBitmap24 bitmap;
  ASSERT_TRUE(Decode(test::AnimatedWebpBytes(picture), bitmap));
  EXPECT_EQ(bitmap, test::OverMatte(picture));
}

// Only the first frame makes the images; its transparent colour shows the matte.
TEST(CodecTable, GifGivesItsFirstFrameOverTheMatte) {
  const test::TRgbaPicture picture = test::TestPicture(40, 30, true);
  test::TGifOptions options;
  options.Animated = options.Transparent = true;
  const std::vector<uint8_t> gif = test::GifBytes(picture, options);
  const auto source = OpenImageSource(TImageInput::Memory(gif.data(), gif.size()));
  ASSERT_TRUE(source);
  for (const uint32_t matte : {0xFFFFFFu, 0x2080C0u}) {
    source->SetMatte(matte);
    TBitmap24 bitmap;
    TBitmapSink sink(bitmap);
    ASSERT_TRUE(source->ReadRows({1}, sink));
    EXPECT_EQ(bitmap, test::OverMatte(test::InGifPalette(picture, options), matte)) << std::hex << matte;
  }
}

// A frame whose descriptor claims more pixels than the canvas is refused before its rows are
// held (a 741-byte file once asked for 1.5 GB).
TEST(CodecTable, GifFrameLargerThanItsCanvasIsRefused) {
  std::vector<uint8_t> gif = test::GifBytes(test::TestPicture(24, 20));
  const size_t frame = 13 + 256 * 3; // after the screen descriptor and the global colours
  ASSERT_EQ(gif.at(frame), 0x2C);
  for (size_t i = frame + 5; i < frame + 9; ++i)
    gif[i] = 0xFF; // 65535 x 65535
  const auto source = OpenImageSource(TImageInput::Memory(gif.data(), gif.size()));
  ASSERT_TRUE(source);
  TBitmap24 bitmap;
  TBitmapSink sink(bitmap);
  EXPECT_FALSE(source->ReadRows({1}, sink));
  EXPECT_EQ(source->Refusal().Kind, TRefusalKind::Damaged);
  EXPECT_EQ(source->Refusal().Detail, "a frame larger than the picture");
}

// Transparency is composed over the matte the caller sets: the page's background.
TEST(CodecTable, TransparencyIsComposedOverTheMatte) {
  const test::TRgbaPicture picture = test::TestPicture(40, 30, true);
  for (const uint32_t matte : {0xFFFFFFu, 0x000000u, 0x2080C0u}) {
    const std::vector<uint8_t> png = test::PngBytes(picture, test::TPngKind::Rgba);
    const auto source = OpenImageSource(TImageInput::Memory(png.data(), png.size()));
    ASSERT_TRUE(source);
    source->SetMatte(matte);
    TBitmap24 bitmap;
    TBitmapSink sink(bitmap);
    ASSERT_TRUE(source->ReadRows({1}, sink));
    EXPECT_GE(test::Psnr(bitmap, test::OverMatte(picture, matte)), 48.0) << std::hex << matte;
  }
}

// WebP decodes scaled by itself; a thumbnail from the scaled decode keeps close to the exact one.
TEST(CodecTable, WebpThumbnailsUseTheScaledDecode) {
  const test::TRgbaPicture picture = test::TestPicture(800, 600);
  const std::vector<uint8_t> webp = test::WebpBytes(picture, false);
  const auto source = OpenImageSource(TImageInput::Memory(webp.data(), webp.size()));
  ASSERT_TRUE(source);
  TThumbnailOptions options;
  options.BoxWidth = options.BoxHeight = 80;
  EXPECT_EQ(ThumbnailDecodeScale(source->Header(), options), 2);
  EXPECT_LT(source->Header().MemoryAt(2), source->Header().MemoryAt(1));
  const TThumbnailResult reduced = MakeThumbnail(*source, "x.webp", options);
  options.Exact = true;
  const TThumbnailResult exact = MakeThumbnail(*source, "x.webp", options);
  ASSERT_TRUE(reduced.Ok && exact.Ok);
  EXPECT_GE(test::Psnr(reduced.Thumb, exact.Thumb), 38.0);
}

TEST(CodecTable, NamesOfTheListingAndOfTheImagesMade) {
  struct TCase {
    const char *Name;
    bool Listed;
    const char *Output;
    bool WebVersion;
  };
  const TCase cases[] = {
      {"a.jpg", true, "a.jpg", false},
      {"B.JPEG", true, "B.JPEG", false},
      {"IMG_0001.HEIC", true, "IMG_0001.HEIC.jpg", true},
      {"x.heif", true, "x.heif.jpg", true},
      {"shot.PNG", true, "shot.PNG.jpg", false},
      {"w.webp", true, "w.webp.jpg", false},
      {"a.avif", true, "a.avif.jpg", false},
      {"IMG_0001.MOV", false, "IMG_0001.MOV.jpg", false},
      {"notes.txt", false, "notes.txt.jpg", false},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(IsImageName(c.Name), c.Listed) << c.Name;
    EXPECT_EQ(ImageOutputName(c.Name), c.Output) << c.Name;
    EXPECT_EQ(NeedsWebVersion(c.Name), c.WebVersion) << c.Name;
  }
}

// The list the help, the About box and the messages give.
TEST(CodecTable, FormatListNamesEachFormatWithItsPatterns) {
  EXPECT_EQ(ImageFormatList(), "JPEG (*.jpg, *.jpeg), PNG (*.png), WebP (*.webp), HEIC/HEIF (*.heic, *.heif, "
                               "*.hif), AVIF (*.avif), GIF (*.gif)");
  EXPECT_EQ(ImageFormatList("\n"), "JPEG (*.jpg, *.jpeg)\nPNG (*.png)\nWebP (*.webp)\nHEIC/HEIF (*.heic, "
                                   "*.heif, *.hif)\nAVIF (*.avif)\nGIF (*.gif)");
}

} // namespace
} // namespace lorvane
