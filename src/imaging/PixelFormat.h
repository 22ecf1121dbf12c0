#pragma once
// Bitmaps in the other pixel formats a platform or decoder may hand over, and their
// conversion to 24 bits before scaling.
#include <cstdint>
#include <vector>

#include "Bitmap24.h"
#include "Progress.h"

namespace lorvane {

enum class TPixelFormat { pf8bit, pf24bit, pf32bit };

struct TPaletteEntry {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
};

// Rows from the top without padding; 1 (palette index), 3 (blue, green, red) or
// 4 (blue, green, red, unused) bytes per pixel.
struct TFormatBitmap {
  TPixelFormat PixelFormat = TPixelFormat::pf24bit;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
  std::vector<TPaletteEntry> Palette; // pf8bit only, at most 256 entries

  bool Empty() const { return Width <= 0 || Height <= 0; }
};

int BytesPerPixel(TPixelFormat format);

// The same picture at 24 bits. An index past the palette and pixels missing from a
// short pixel buffer come out black.
TBitmap24 ToBitmap24(const TFormatBitmap &bitmap);

// Turns the bitmap into 24 bits (dropping its palette), then scales it as the 24-bit
// StretchBitmap does. A null or empty bitmap is left alone.
void StretchBitmap(TFormatBitmap *bitmap, int newWidth, int newHeight, TStretchProgress progress = nullptr);

} // namespace lorvane
