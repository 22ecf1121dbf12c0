#pragma once
// Helpers of the 3 x 3 convolution.
#include <cstdint>

#include "Bitmap24.h"

namespace lorvane {

// 255 for 255 or more, 0 for 0 or less, the value otherwise.
inline uint8_t ClampByte(int32_t value) { return value >= 255 ? 255 : value <= 0 ? 0 : uint8_t(value); }

// Gives dest the size of source (both are 24-bit by type).
void PrepareFilterBitmaps(const TBitmap24 &source, TBitmap24 &dest);

} // namespace lorvane
