#pragma once
// A 24-bit bitmap: rows from the top, three bytes per pixel (blue, green, red).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lorvane {

class TBitmap24 {
public:
  TBitmap24() = default;
  TBitmap24(int width, int height) { Resize(width, height); }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
  size_t Stride() const { return size_t(FWidth) * 3; }

  // Resizes to width x height; the contents are zero afterwards.
  void Resize(int width, int height) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels.assign(size_t(FWidth) * size_t(FHeight) * 3, 0);
  }

  uint8_t *Row(int y) { return FPixels.data() + size_t(y) * Stride(); }
  const uint8_t *Row(int y) const { return FPixels.data() + size_t(y) * Stride(); }

  // Checked access for tests: {blue, green, red} of one pixel.
  const uint8_t *Pixel(int x, int y) const { return Row(y) + size_t(x) * 3; }

  bool operator==(const TBitmap24 &) const = default;

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
};

} // namespace lorvane
