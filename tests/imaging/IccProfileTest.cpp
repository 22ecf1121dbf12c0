// Colour profiles: read from the source's APP2 markers, carried into the thumbnail, and
// ink pictures converted through their own CMYK profile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IccFixture.h"
#include "ImageSet.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "ProfileToSrgb.h"
#include "Stretch.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;
using test::TIccDamage;
using test::TRgbProfile;

struct TProfileCase {
  const char *Name;
  TRgbProfile Kind;
  int Parts;
  TIccDamage Damage;
  bool Kept;
};

void PrintTo(const TProfileCase &c, std::ostream *os) { *os << c.Name; }

class ProfiledSource : public ::testing::TestWithParam<TProfileCase> {};

TEST_P(ProfiledSource, HeaderAndThumbnailCarryTheProfileOrLeaveADamagedOneOut) {
  const TProfileCase &c = GetParam();
  const Bytes profile = test::MakeRgbProfile(c.Kind);
  const Bytes plain = EncodeJpeg(test::PhotoLike(320, 240, 7), 90);
  const Bytes jpeg = test::WithIcc(plain, profile, c.Parts, c.Damage);
  test::TTempFolder folder;
  const std::string path = folder.File("p.jpg");
  test::WriteBytes(path, jpeg);

  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(path), header));
  EXPECT_EQ(header.IccProfile, c.Kept ? profile : Bytes());

  // A damaged profile costs the profile only: the picture is the same as without markers.
  TThumbnailOptions options;
  const TThumbnailResult result = MakeThumbnail(path, options);
  ASSERT_TRUE(result.Ok);
  test::WriteBytes(folder.File("plain.jpg"), plain);
  EXPECT_EQ(result.Thumb, MakeThumbnail(folder.File("plain.jpg"), options).Thumb);
  const Bytes thumb = EncodeThumbnail(result.Thumb, 90, result.IccProfile);
  EXPECT_EQ(test::ReadIcc(thumb), c.Kept ? profile : Bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfiledSource,
    ::testing::Values(
        TProfileCase{"Srgb", TRgbProfile::Srgb, 1, TIccDamage::None, true},
        TProfileCase{"AdobeRgb", TRgbProfile::AdobeRgb, 1, TIccDamage::None, true},
        TProfileCase{"DisplayP3", TRgbProfile::DisplayP3, 1, TIccDamage::None, true},
        TProfileCase{"DisplayP3InTwoMarkers", TRgbProfile::DisplayP3, 2, TIccDamage::None, true},
        TProfileCase{"AdobeRgbInThreeMarkers", TRgbProfile::AdobeRgb, 3, TIccDamage::None, true},
        TProfileCase{"SecondMarkerMissing", TRgbProfile::DisplayP3, 2, TIccDamage::SecondMarkerMissing,
                     false},
        TProfileCase{"SequenceNumberZero", TRgbProfile::AdobeRgb, 2, TIccDamage::SequenceZero, false},
        TProfileCase{"ProfileCutShort", TRgbProfile::Srgb, 1, TIccDamage::ProfileCut, false}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ProfiledSource, NoProfileGivesTheBytesOfBefore) {
  const TBitmap24 picture = test::PhotoLike(200, 150, 3);
  EXPECT_EQ(EncodeThumbnail(picture, 90, {}), EncodeJpeg(picture, 90));
  EXPECT_TRUE(test::ReadIcc(EncodeThumbnail(picture, 90, {})).empty());
}

// The largest difference of one channel between two bitmaps of one size.
int LargestDifference(const TBitmap24 &a, const TBitmap24 &b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 3; ++x)
      largest = std::max(largest, std::abs(int(a.Row(y)[x]) - int(b.Row(y)[x])));
  return largest;
}

// A profile larger than an image should carry: the images' pixels are what Little CMS makes
// of them through it, no image carries it, and the budget counts it.
TEST(ProfiledSource, ALargeProfileConvertsThePixelsAndGoesWithNoImage) {
  const Bytes profile = test::MakeLargeRgbProfile(24000);
  ASSERT_GT(profile.size(), MaxCarriedProfileBytes);
  const Bytes plain = EncodeJpeg(test::PhotoLike(320, 240, 7), 90);
  const Bytes jpeg = test::WithIcc(plain, profile, 3);
  test::TTempFolder folder;
  test::WriteBytes(folder.File("p.jpg"), jpeg);
  test::WriteBytes(folder.File("plain.jpg"), plain);

  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(folder.File("p.jpg")), header));
  EXPECT_EQ(header.IccProfile, profile);
  EXPECT_EQ(ImageSetProfileBytes(header), profile.size() + ProfileConversionBytes);

  TThumbnailOptions options;
  const TThumbnailResult result = MakeThumbnail(folder.File("p.jpg"), options);
  const TThumbnailResult bare = MakeThumbnail(folder.File("plain.jpg"), options);
  ASSERT_TRUE(result.Ok && bare.Ok);
  EXPECT_TRUE(result.IccProfile.empty());
  EXPECT_EQ(result.Thumb, test::ConvertRgbWithLcms(bare.Thumb, profile));
  EXPECT_GT(LargestDifference(result.Thumb, bare.Thumb), 20); // the profile matters

  // A small profile is held twice (the header's, the one carried), none costs nothing.
  const Bytes small = test::MakeRgbProfile(TRgbProfile::AdobeRgb);
  const Bytes carried = test::WithIcc(plain, small, 1);
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(carried.data(), carried.size()), header));
  EXPECT_EQ(ImageSetProfileBytes(header), 2 * small.size());
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(plain.data(), plain.size()), header));
  EXPECT_EQ(ImageSetProfileBytes(header), 0u);
}

class ProfiledInk : public ::testing::TestWithParam<bool> {};

// An ink picture with its CMYK profile decodes to what Little CMS makes of libjpeg's
// samples; its thumbnail (exact decode) is that picture scaled, and carries no profile.
TEST_P(ProfiledInk, ConvertedToSrgbThroughItsProfile) {
  const bool ycck = GetParam();
  const Bytes profile = test::MakeCmykProfile();
  const Bytes plain = test::EncodeCmykGradient(240, 160, ycck);
  const Bytes jpeg = test::WithIcc(plain, profile, 1);
  const TBitmap24 expected = test::ConvertWithLcms(jpeg, profile);

  TBitmap24 decoded;
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(jpeg.data(), jpeg.size()), decoded));
  ASSERT_EQ(decoded.Width(), expected.Width());
  EXPECT_LE(LargestDifference(decoded, expected), 1);

  // The profile matters: the plain formula gives other colours.
  TBitmap24 naive;
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(plain.data(), plain.size()), naive));
  EXPECT_GT(LargestDifference(decoded, naive), 40);

  test::TTempFolder folder;
  test::WriteBytes(folder.File("ink.jpg"), jpeg);
  TThumbnailOptions options;
  options.Exact = true;
  const TThumbnailResult result = MakeThumbnail(folder.File("ink.jpg"), options);
  ASSERT_TRUE(result.Ok);
  TBitmap24 scaled = expected;
  StretchBitmap(&scaled, result.Thumb.Width(), result.Thumb.Height());
  EXPECT_LE(LargestDifference(result.Thumb, scaled), 1);
  EXPECT_TRUE(result.IccProfile.empty());
}

INSTANTIATE_TEST_SUITE_P(Inks, ProfiledInk, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Ycck" : "Cmyk"; });

// An RGB profile in an ink picture describes none of its pixels, which the plain formula
// makes: it is read as the plain picture and carried to no thumbnail.
TEST_P(ProfiledInk, AnRgbProfileIsLeftOut) {
  const Bytes plain = test::EncodeCmykGradient(240, 160, GetParam());
  const Bytes jpeg = test::WithIcc(plain, test::MakeRgbProfile(test::TRgbProfile::AdobeRgb), 1);
  TBitmap24 decoded, naive;
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(jpeg.data(), jpeg.size()), decoded));
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(plain.data(), plain.size()), naive));
  EXPECT_EQ(decoded, naive);

  test::TTempFolder folder;
  test::WriteBytes(folder.File("ink.jpg"), jpeg);
  TThumbnailOptions options;
  options.Exact = true;
  const TThumbnailResult result = MakeThumbnail(folder.File("ink.jpg"), options);
  ASSERT_TRUE(result.Ok);
  EXPECT_TRUE(result.IccProfile.empty());
}

} // namespace
} // namespace lorvane
