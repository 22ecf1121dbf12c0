#pragma once
// The 3 x 3 convolution and the sharpening kernel.
#include <array>
#include <cstdint>

#include "Bitmap24.h"

namespace lorvane {

// Nine coefficients, top row first, each row from left to right.
using TFilterKernel = std::array<int16_t, 9>;

// Adds half of each pixel's difference from the mean of its eight neighbours
// (coefficients sum to 16: use with divisor 16, bias 0).
inline constexpr TFilterKernel SharpenKernel = {-1, -1, -1, -1, 24, -1, -1, -1, -1};

// Filters the image with kernel, divisor and bias; outside the image the edge repeats.
// Takes the image over and returns the filtered one; a divisor of 0 or any failure
// gives the input back unchanged.
TBitmap24 ConvolveBitmap(TBitmap24 image, const TFilterKernel &kernel, uint8_t divisor, uint8_t bias);

// Sharpens once (weak) or twice (strong) with SharpenKernel, divisor 16, bias 0.
TBitmap24 SharpenBitmap(TBitmap24 image, bool strong);

} // namespace lorvane
