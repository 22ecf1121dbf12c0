#pragma once
// Lossy WebP through libwebp's advanced interface (a photo's preset), in the extended
// layout (VP8X) when the file carries a colour profile.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Bitmap24.h"

namespace lorvane {

// The file's bytes at quality (libwebp's 0..100 scale); empty for an empty bitmap or any
// libwebp error. With iccProfile, the file is VP8X with an ICCP chunk before the picture.
// quick: libwebp's fastest method rather than its default.
std::vector<uint8_t> EncodeWebp(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile = {}, bool quick = false);
// The same, freeing the bitmap once libwebp has taken it into its own YUV picture.
std::vector<uint8_t> EncodeWebp(TBitmap24 &&bitmap, int quality, const std::vector<uint8_t> &iccProfile = {},
                                bool quick = false);

// The most memory EncodeWebp takes beside the bitmap's pixels.
uint64_t WebpEncodeMemory(int width, int height, size_t iccBytes);

} // namespace lorvane
