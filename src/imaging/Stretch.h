#pragma once
// Scaling of 24-bit bitmaps in fixed point: cubic enlargement, area reduction, the
// width before the height.
#include <cstdint>

#include "Bitmap24.h"
#include "Progress.h"

namespace lorvane {

// Scales the bitmap in place to newWidth x newHeight. A null or empty bitmap is left
// alone. An axis whose size does not change is not touched. A side of 0 or less is
// taken as 1, so the result is never empty. Progress covers 0..50 for the width and
// 50..100 for the height, throttled to one call per 50 ms.
void StretchBitmap(TBitmap24 *bitmap, int newWidth, int newHeight, TStretchProgress progress = nullptr);

// The four passes. Each reads source and writes every pixel of dest, which already has
// the target size on the pass's axis and the source's size on the other; a dest of any
// other shape is left alone. A pass over a single row (or to a single row) reports the
// end of its half at once, as its progress formula has no divisor there.
void StretchHorzCubic(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress);
void ShrinkHorzArea(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress);
void StretchVertCubic(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress);
void ShrinkVertArea(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress);

} // namespace lorvane
