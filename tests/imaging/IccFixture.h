#pragma once
// Colour profiles made in the test with Little CMS, and JPEG bytes carrying them in APP2
// ICC_PROFILE markers, whole, split or damaged.
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap24.h"

namespace lorvane::test {

enum class TRgbProfile { Srgb, AdobeRgb, DisplayP3 };
std::vector<uint8_t> MakeRgbProfile(TRgbProfile kind);
// A valid RGB profile of wide primaries whose three tone curves are tables of entries values
// each (two bytes a value): as large as the caller wants, and far from sRGB.
std::vector<uint8_t> MakeLargeRgbProfile(int entries);
// The bitmap (blue-green-red) converted from the profile's colours to sRGB by Little CMS.
TBitmap24 ConvertRgbWithLcms(const TBitmap24 &bitmap, const std::vector<uint8_t> &profile);
// A CMYK input profile whose inks map to colours far from the plain CMYK-to-RGB formula.
std::vector<uint8_t> MakeCmykProfile();

// How the profile's markers are written.
enum class TIccDamage { None, SecondMarkerMissing, SequenceZero, ProfileCut };
// jpeg with the profile in parts APP2 markers inserted right after SOI.
std::vector<uint8_t> WithIcc(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &profile, int parts,
                             TIccDamage damage = TIccDamage::None);
// The profile libjpeg reads back from JPEG bytes; empty when there is none.
std::vector<uint8_t> ReadIcc(const std::vector<uint8_t> &jpeg);

// A four-component picture of CMYK gradients, stored as Adobe applications store it
// (inverted samples, the Adobe marker; ycck: the YCCK transform).
std::vector<uint8_t> EncodeCmykGradient(int width, int height, bool ycck);
// The picture libjpeg decodes from such a file converted by Little CMS through profile
// (perceptual, to sRGB), blue-green-red.
TBitmap24 ConvertWithLcms(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &profile);

} // namespace lorvane::test
