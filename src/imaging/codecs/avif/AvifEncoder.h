#pragma once
// AVIF through libheif's AV1 encoder (libaom in Debian's libheif), when the installed libheif
// has one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Bitmap24.h"

namespace lorvane {

// The installed libheif can encode AV1 (asked once).
bool HaveAvifEncoder();

// The file's bytes at quality (libheif's 0..100 scale), 4:2:0, carrying iccProfile when one
// is given; empty for an empty bitmap, without an encoder or on any error.
std::vector<uint8_t> EncodeAvif(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile = {});

// The most memory EncodeAvif takes beside the bitmap's pixels.
uint64_t AvifEncodeMemory(int width, int height, size_t iccBytes);

} // namespace lorvane
