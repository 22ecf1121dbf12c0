#pragma once
// A colour profile too large to go with every small image made of a picture: the images'
// pixels are converted to sRGB through it instead, and they carry no profile.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Bitmap24.h"

namespace lorvane {

// The largest RGB profile the images made of a picture carry; real display and camera
// profiles are a few kilobytes, and a thumbnail of 10 KB should not carry 16 MB of them.
inline constexpr size_t MaxCarriedProfileBytes = 64 * 1024;
// What Little CMS holds for one conversion at most, besides the profile itself (the
// profile's parsed tags, the optimised transform and its lookup tables).
inline constexpr uint64_t ProfileConversionBytes = uint64_t(8) << 20;

// Converts the bitmaps (blue-green-red) from the RGB profile's colours to sRGB with the
// perceptual intent. False, the bitmaps unchanged, when Little CMS cannot read the profile.
bool ConvertToSrgb(const std::vector<uint8_t> &profile, std::vector<TBitmap24> &bitmaps);

} // namespace lorvane
