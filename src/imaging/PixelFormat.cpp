/*
 * Brings 8-, 24- and 32-bit bitmaps to 24 bits and scales them in that form. The scaling function
 * converts into a separate image, scales that and writes it back over the caller's bitmap, which
 * ends up as pf24bit without a palette. Short pixel buffers and bad palette indices are tolerated
 * by leaving the pixels concerned unwritten.
 */
#include "PixelFormat.h"

#include <cstring>

#include "Stretch.h"

namespace lorvane {

int BytesPerPixel(TPixelFormat format) {
  switch (format) {
  case TPixelFormat::pf8bit:
    return 1;
  case TPixelFormat::pf24bit:
    return 3;
  case TPixelFormat::pf32bit:
    return 4;
  }
  return 3;
}

TBitmap24 ToBitmap24(const TFormatBitmap &bitmap) {
  TBitmap24 result(bitmap.Width, bitmap.Height);
  if (result.Empty()) return result;
  const size_t bytes = size_t(BytesPerPixel(bitmap.PixelFormat));
  const size_t sourceStride = size_t(result.Width()) * bytes;
  for (int y = 0; y < result.Height(); ++y) {
    const size_t offset = size_t(y) * sourceStride;
    // Only whole rows are taken: at width 4 in pf24bit a row is 12 bytes, so a 30-byte buffer
    // gives rows 0 and 1, and row 2, which would end at 36, stops the loop.
    if (offset + sourceStride > bitmap.Pixels.size()) break; // the rest stays black
    const uint8_t *source = bitmap.Pixels.data() + offset;
    uint8_t *dest = result.Row(y);
    switch (bitmap.PixelFormat) {
    case TPixelFormat::pf24bit:
      std::memcpy(dest, source, sourceStride);
      break;
    case TPixelFormat::pf32bit:
      for (int x = 0; x < result.Width(); ++x) {
        dest[3 * x] = source[4 * x];
        dest[3 * x + 1] = source[4 * x + 1];
        dest[3 * x + 2] = source[4 * x + 2];
      }
      break;
    case TPixelFormat::pf8bit:
      for (int x = 0; x < result.Width(); ++x) {
        const size_t index = source[x];
        // An index past the palette skips the pixel, which keeps the black it started with.
        if (index >= bitmap.Palette.size()) continue;
        const TPaletteEntry &entry = bitmap.Palette[index];
        dest[3 * x] = entry.Blue;
        dest[3 * x + 1] = entry.Green;
        dest[3 * x + 2] = entry.Red;
      }
      break;
    }
  }
  return result;
}

void StretchBitmap(TFormatBitmap *bitmap, int newWidth, int newHeight, TStretchProgress progress) {
  if (!bitmap || bitmap->Empty()) return;
  TBitmap24 image = ToBitmap24(*bitmap);
  // The argument is a TBitmap24 pointer, so this calls the 24-bit overload and not this function
  // again.
  StretchBitmap(&image, newWidth, newHeight, progress);
  bitmap->PixelFormat = TPixelFormat::pf24bit;
  bitmap->Palette.clear();
  bitmap->Width = image.Width();
  bitmap->Height = image.Height();
  bitmap->Pixels.resize(image.Stride() * size_t(image.Height()));
  for (int y = 0; y < image.Height(); ++y)
    std::memcpy(bitmap->Pixels.data() + size_t(y) * image.Stride(), image.Row(y), image.Stride());
}

} // namespace lorvane
