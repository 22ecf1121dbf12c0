#pragma once
// Pictures in the other formats of the codec table, written at test time by their own
// libraries (libpng, libwebp, libheif), from one RGBA test picture, so each can be compared
// with the same picture as a JPEG.
#include <cstdint>
#include <vector>

#include "Bitmap24.h"

namespace lorvane::test {

// Rows from the top, four bytes a pixel (red, green, blue, alpha).
struct TRgbaPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgba;
};

// Smooth colour gradients with a few sharp blocks; with alpha, a coverage that runs from
// transparent on the left to opaque on the right. grey: red = green = blue.
TRgbaPicture TestPicture(int width, int height, bool alpha = false, bool grey = false);
// The picture as it is seen over the matte (0xRRGGBB), blue-green-red.
TBitmap24 OverMatte(const TRgbaPicture &picture, uint32_t matte = 0xFFFFFF);

enum class TPngKind { Rgb, Rgba, Grey, GreyAlpha, Palette, Rgb16, Interlaced };
// The picture in the colours of the palette a TPngKind::Palette file is written with.
TRgbaPicture InPalette(const TRgbaPicture &picture);
// A PNG of the picture; iccProfile as iCCP, tiff (a bare TIFF structure) as eXIf.
std::vector<uint8_t> PngBytes(const TRgbaPicture &picture, TPngKind kind,
                              const std::vector<uint8_t> &iccProfile = {},
                              const std::vector<uint8_t> &tiff = {});

// A WebP of the picture (lossy at quality 95, or lossless), with ICCP, EXIF and XMP chunks
// when given.
std::vector<uint8_t> WebpBytes(const TRgbaPicture &picture, bool lossless,
                               const std::vector<uint8_t> &iccProfile = {},
                               const std::vector<uint8_t> &tiff = {}, const std::vector<uint8_t> &xmp = {});
// A two-frame animated WebP whose first frame is the picture and second its negative.
std::vector<uint8_t> AnimatedWebpBytes(const TRgbaPicture &picture);

struct TGifOptions {
  bool Interlaced = false;
  // A second frame of other colours after the first.
  bool Animated = false;
  // Pixels with alpha under half are the transparent colour.
  bool Transparent = false;
};
// A GIF of the picture on a canvas of its size, in at most 255 colours of its own (median cut).
std::vector<uint8_t> GifBytes(const TRgbaPicture &picture, const TGifOptions &options = {});
// The picture as GifBytes stores it: its colours as the palette holds them, alpha 0 or 255.
TRgbaPicture InGifPalette(const TRgbaPicture &picture, const TGifOptions &options = {});

enum class THeifKind { Heic, Avif };
struct THeifOptions {
  THeifKind Kind = THeifKind::Heic;
  int BitDepth = 8;    // 8 or 10
  int Orientation = 1; // stored turned so that this transformation shows it upright (irot/imir)
  bool Alpha = false;
  std::vector<uint8_t> IccProfile;
  int NclxPrimaries = 0;     // an nclx colour description with these primaries (ISO 23091-2); 0: none
  std::vector<uint8_t> Tiff; // an EXIF block's TIFF structure
  std::vector<uint8_t> Xmp;  // an XMP packet
};
// A HEIF file of the picture at quality 90 (lossless alpha when asked for). False when this
// libheif has no encoder for the kind.
bool HeifBytes(const TRgbaPicture &picture, const THeifOptions &options, std::vector<uint8_t> &bytes);

// The picture stored so that an EXIF orientation turns it upright.
TRgbaPicture StoredFor(const TRgbaPicture &seen, int orientation);

// PSNR of two bitmaps of one size over all channels; 99 when equal, 0 for other sizes.
double Psnr(const TBitmap24 &a, const TBitmap24 &b);

} // namespace lorvane::test
