#include "Thumbnail.h"

namespace lorvane {

// Every quotient and product is formed in extended precision and then rounded to single,
// so the sizes truncate exactly as single-precision arithmetic makes them (156 x 200 in
// 150 x 150 gives 116, not 117). The results are not guarded: a very elongated picture
// yields a side of 0.
TSize FitIntoBox(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0) return {};
  const float ratio = static_cast<float>(static_cast<long double>(width) / height);
  float w = static_cast<float>(boxWidth);
  float h = static_cast<float>(static_cast<long double>(w) / ratio);
  if (!(static_cast<long double>(boxHeight) >= h)) {
    h = static_cast<float>(boxHeight);
    w = static_cast<float>(static_cast<long double>(h) * ratio);
  }
  return {static_cast<int>(w), static_cast<int>(h)};
}

} // namespace lorvane
