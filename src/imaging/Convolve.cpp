/*
 * Applies a 3 x 3 kernel to a 24-bit image, each colour byte on its own. Sharpening runs one or
 * two passes through the general filter. Each pass writes to a second bitmap, so neighbours are
 * read unfiltered.
 */
#include "Convolve.h"

#include <utility>
#include <vector>

#include "Filter.h"

namespace lorvane {

namespace {

void Convolve(const TBitmap24 &source, TBitmap24 &dest, const TFilterKernel &kernel, int32_t divisor,
              int32_t bias) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<const uint8_t *> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[size_t(y)] = source.Row(y);
  const int32_t k0 = kernel[0], k1 = kernel[1], k2 = kernel[2];
  const int32_t k3 = kernel[3], k4 = kernel[4], k5 = kernel[5];
  const int32_t k6 = kernel[6], k7 = kernel[7], k8 = kernel[8];
  for (int y = 0; y < height; ++y) {
    // In a one-row image all three pointers name the same row.
    const uint8_t *above = rows[size_t(y > 0 ? y - 1 : 0)];
    const uint8_t *row = rows[size_t(y)];
    const uint8_t *below = rows[size_t(y < height - 1 ? y + 1 : height - 1)];
    uint8_t *out = dest.Row(y);
    for (int x = 0; x < width; ++x) {
      const size_t left = size_t(x > 0 ? x - 1 : 0) * 3;
      const size_t centre = size_t(x) * 3;
      const size_t right = size_t(x < width - 1 ? x + 1 : width - 1) * 3;
      for (size_t c = 0; c < 3; ++c) {
        // Nine int16 coefficients times bytes stay below 76 million, so int32 cannot overflow.
        // With SharpenKernel, a 100 among neighbours of 80 gives 2400 - 640 = 1760, and 1760 / 16
        // = 110.
        const int32_t sum = k0 * above[left + c] + k1 * above[centre + c] + k2 * above[right + c] +
                            k3 * row[left + c] + k4 * row[centre + c] + k5 * row[right + c] +
                            k6 * below[left + c] + k7 * below[centre + c] + k8 * below[right + c];
        // Signed division truncates toward zero.
        out[centre + c] = ClampByte(sum / divisor + bias);
      }
    }
  }
}

} // namespace

TBitmap24 ConvolveBitmap(TBitmap24 image, const TFilterKernel &kernel, uint8_t divisor, uint8_t bias) {
  if (divisor == 0) return image;
  try {
    TBitmap24 dest;
    PrepareFilterBitmaps(image, dest);
    Convolve(image, dest, kernel, divisor, bias);
    return dest;
  } catch (...) {
    return image;
  }
}

TBitmap24 SharpenBitmap(TBitmap24 image, bool strong) {
  const int times = strong ? 2 : 1;
  // The second pass filters the first one's result; a failed pass returns its input, so a strong
  // request may end with one pass applied.
  for (int i = 0; i < times; ++i)
    image = ConvolveBitmap(std::move(image), SharpenKernel, 16, 0);
  return image;
}

} // namespace lorvane
