#pragma once
// JPEG encoding through libjpeg: jpeg_set_defaults, then jpeg_set_quality with
// force-baseline on; baseline, not progressive, three colour components.
#include <cstdint>
#include <vector>

#include "Bitmap24.h"

namespace lorvane {

// The JPEG file's bytes; empty for an empty bitmap or any libjpeg error. libjpeg holds
// the quality to 1..100.
// With iccProfile, the file carries it in APP2 markers, as libjpeg writes them.
std::vector<uint8_t> EncodeJpeg(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile = {});

} // namespace lorvane
