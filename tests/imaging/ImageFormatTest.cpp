// The formats the run writes its images in: each file is what its format's readers take,
// of the bitmap's size and look, carrying the profile it was given; the names follow the
// format.
#include "ImageFormat.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "IccFixture.h"
#include "ImageSet.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;

struct TFormatCase {
  const char *Name;
  TImageFormat Format;
};

void PrintTo(const TFormatCase &c, std::ostream *os) { *os << c.Name; }

const TFormatCase FormatCases[] = {
    {"Jpeg", TImageFormat::Jpeg}, {"Webp", TImageFormat::Webp}, {"Avif", TImageFormat::Avif}};

bool StartsAs(const Bytes &file, size_t at, const char *text) {
  return file.size() >= at + std::strlen(text) && std::memcmp(file.data() + at, text, std::strlen(text)) == 0;
}

// The container's own signature, as a browser sniffs it.
bool IsOfFormat(const Bytes &file, TImageFormat format) {
  switch (format) {
  case TImageFormat::Jpeg:
    return file.size() > 2 && file[0] == 0xFF && file[1] == 0xD8;
  case TImageFormat::Webp:
    return StartsAs(file, 0, "RIFF") && StartsAs(file, 8, "WEBP");
  case TImageFormat::Avif:
    return StartsAs(file, 4, "ftypavif");
  }
  return false;
}

TBitmap24 DecodeWhole(const Bytes &file) {
  auto source = OpenImageSource(TImageInput::Memory(file.data(), file.size()));
  if (!source) return {};
  TImageSetResult set =
      MakeImageSet(*source, {{TThumbnailOptions{1 << 20, 1 << 20, false, false, true}, false}});
  return set.Ok ? std::move(set.Images[0]) : TBitmap24();
}

double MeanAbsoluteDifference(const TBitmap24 &a, const TBitmap24 &b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (size_t x = 0; x < a.Stride(); ++x)
      sum += std::abs(int(a.Row(y)[x]) - int(b.Row(y)[x]));
  return sum / (double(a.Stride()) * a.Height());
}

class ImageFormatFiles : public ::testing::TestWithParam<TFormatCase> {
protected:
  void SetUp() override {
    if (!CanEncodeImages(GetParam().Format)) GTEST_SKIP() << "libheif has no AV1 encoder here";
  }
};

TEST_P(ImageFormatFiles, FileIsOfItsFormatSizeAndLook) {
  const TImageFormat format = GetParam().Format;
  // Odd sides: the chroma of 4:2:0 formats covers a half pixel at the edges.
  const TBitmap24 picture = test::PhotoLike(161, 97, 5);
  const Bytes file = EncodeImage(format, picture, 90);
  ASSERT_TRUE(IsOfFormat(file, format));
  const TBitmap24 back = DecodeWhole(file);
  ASSERT_EQ(back.Width(), 161);
  ASSERT_EQ(back.Height(), 97);
  EXPECT_LT(MeanAbsoluteDifference(picture, back), 6.0);
  EXPECT_LE(file.size(), ImageFileBound(format, 161, 97, 0));

  // Handed over, the bitmap is freed and the file is the same.
  TBitmap24 given = picture;
  EXPECT_TRUE(EncodeImage(format, std::move(given), 90) == file);
  EXPECT_TRUE(given.Empty());
}

TEST_P(ImageFormatFiles, FileCarriesTheProfileItWasGiven) {
  const TImageFormat format = GetParam().Format;
  for (const Bytes &icc : {test::MakeRgbProfile(test::TRgbProfile::DisplayP3),
                           test::MakeRgbProfile(test::TRgbProfile::AdobeRgb)}) {
    const Bytes file = EncodeImage(format, test::PhotoLike(64, 40, 2), 85, icc);
    ASSERT_TRUE(IsOfFormat(file, format));
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(file.data(), file.size()), header));
    EXPECT_TRUE(header.IccProfile == icc) << icc.size() << " bytes of profile";
    EXPECT_EQ(header.DisplayWidth(), 64);
  }
  TImageHeader plain;
  const Bytes file = EncodeImage(format, test::PhotoLike(64, 40, 2), 85);
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(file.data(), file.size()), plain));
  EXPECT_TRUE(plain.IccProfile.empty());
}

TEST_P(ImageFormatFiles, NoiseAtTheHighestQualityStaysWithinTheBound) {
  const TImageFormat format = GetParam().Format;
  std::mt19937 random(3);
  TBitmap24 noise(96, 64);
  for (int y = 0; y < noise.Height(); ++y)
    for (size_t x = 0; x < noise.Stride(); ++x)
      noise.Row(y)[x] = uint8_t(random());
  const Bytes file = EncodeImage(format, noise, 100);
  ASSERT_FALSE(file.empty());
  EXPECT_LE(file.size(), ImageFileBound(format, 96, 64, 0));
}

TEST_P(ImageFormatFiles, EmptyBitmapGivesNoFile) {
  EXPECT_TRUE(EncodeImage(GetParam().Format, TBitmap24(), 90).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatFiles, ::testing::ValuesIn(FormatCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(ImageFormat, AProfileOfOddSizeIsPaddedInItsWebpChunk) {
  Bytes icc = test::MakeRgbProfile(test::TRgbProfile::AdobeRgb);
  if (icc.size() % 2 == 0) icc.push_back(0); // trailing bytes a profile's own size ignores
  const Bytes file = EncodeImage(TImageFormat::Webp, test::PhotoLike(20, 10, 1), 90, icc);
  ASSERT_TRUE(StartsAs(file, 12, "VP8X"));
  EXPECT_EQ(file[20] & 0x20, 0x20) << "the ICC flag";
  ASSERT_TRUE(StartsAs(file, 30, "ICCP"));
  const size_t picture = 30 + 8 + icc.size() + 1;
  EXPECT_TRUE(StartsAs(file, picture, "VP8 "));
  const uint32_t riffSize = file[4] | file[5] << 8 | file[6] << 16 | uint32_t(file[7]) << 24;
  EXPECT_EQ(riffSize, file.size() - 8);
}

struct TNameCase {
  const char *Name;
  const char *Source;
  TImageFormat Format;
  const char *Expected;
};

void PrintTo(const TNameCase &c, std::ostream *os) { *os << c.Name; }

class ImageOutputNames : public ::testing::TestWithParam<TNameCase> {};

TEST_P(ImageOutputNames, NameFollowsTheFormat) {
  EXPECT_EQ(ImageOutputName(GetParam().Source, GetParam().Format), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImageOutputNames,
    ::testing::Values(TNameCase{"JpegKeepsItsNameAsJpeg", "IMG_0001.JPG", TImageFormat::Jpeg, "IMG_0001.JPG"},
                      TNameCase{"JpegLongExtensionAsJpeg", "a.jpeg", TImageFormat::Jpeg, "a.jpeg"},
                      TNameCase{"HeicGetsJpg", "IMG_0001.HEIC", TImageFormat::Jpeg, "IMG_0001.HEIC.jpg"},
                      TNameCase{"JpegGetsWebp", "IMG_0001.JPG", TImageFormat::Webp, "IMG_0001.JPG.webp"},
                      // Even a WebP source: the name less the extension is always the source's.
                      TNameCase{"WebpGetsWebp", "a.webp", TImageFormat::Webp, "a.webp.webp"},
                      TNameCase{"PngGetsAvif", "b.png", TImageFormat::Avif, "b.png.avif"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ImageFormat, AvifCanBeMissing) {
  PretendNoAvifEncoder(true);
  EXPECT_FALSE(CanEncodeImages(TImageFormat::Avif));
  EXPECT_TRUE(CanEncodeImages(TImageFormat::Webp));
  EXPECT_TRUE(CanEncodeImages(TImageFormat::Jpeg));
  PretendNoAvifEncoder(false);
}

} // namespace
} // namespace lorvane
