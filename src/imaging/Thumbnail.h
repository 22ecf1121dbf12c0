#pragma once
// The thumbnail maker without a window: decode, fit into the box, scale, sharpen; save.
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap24.h"
#include "ImageSource.h"

namespace lorvane {

struct TThumbnailResult {
  bool Ok = false;
  std::string FileName; // the path the thumbnail was made from
  TBitmap24 Thumb;      // at most box width x box height
  int ImageWidth = 0;   // the full picture's size as it is seen (EXIF orientation applied)
  int ImageHeight = 0;
  int Orientation = 1;    // the file's EXIF orientation, 1..8
  std::string StatusText; // " 1024×768 Pixels" (UTF-8)
  // The source's colour profile, to be carried by the thumbnail; empty for none.
  std::vector<uint8_t> IccProfile;
  // EXIF DateTimeOriginal as written, from the header the decode read; empty when absent.
  std::string DateTaken;
  TCameraFacts Camera; // from the same header
  std::string Caption; // the photo's own title or description, from the same header
  // Not made: decoding it needs more memory than the run's whole decode budget, or it has
  // more pixels than are read at all.
  bool TooLarge = false;
  // Not made: why (None when it was made, or is left out for another reason).
  TReadRefusal Refusal;
};

// The status line's text for a picture of that size: " 1024×768 Pixels" (UTF-8).
std::string PixelsStatusText(int width, int height);

struct TThumbnailOptions {
  int BoxWidth = 150;
  int BoxHeight = 150;
  bool SharpenOn = false;
  bool SharpenStrong = false; // false: once (weak), true: twice (strong)
  // Decode at full size, for the reference bytes; otherwise at the smallest scale that keeps
  // at least 3x the thumbnail on both sides.
  bool Exact = false;
  // The colour (0xRRGGBB) a picture with transparency is composed over: the page's background.
  uint32_t Matte = 0xFFFFFF;
};

// Fits a W x H picture into the box in single precision; the target size.
struct TSize {
  int Width = 0;
  int Height = 0;
};
TSize FitIntoBox(int width, int height, int boxWidth, int boxHeight);

// Three decoded pixels or more per thumbnail pixel keep the area average close to the one
// over the full picture (two do not on fine detail).
inline constexpr int ThumbnailDecodeRatio = 3;

// The coarsest scale (one of the header's Scales) whose decoded picture still has at least
// ratio times size on both sides of the picture as seen (a side of 0 counts as 1); 1 when
// none has.
int CoveringDecodeScale(const TImageHeader &header, TSize size, int ratio);

// The scale (one of the header's Scales) a thumbnail of the picture is decoded at: 1 when
// exact, else the largest whose decoded picture still has at least 3x the thumbnail's size
// on both sides, and 1 when none has.
int ThumbnailDecodeScale(const TImageHeader &header, const TThumbnailOptions &options);

TThumbnailResult MakeThumbnail(const std::string &fileName, const TThumbnailOptions &options);
// The same from a source already open; fileName only names it in the result.
TThumbnailResult MakeThumbnail(TImageSource &source, const std::string &fileName,
                               const TThumbnailOptions &options);

// Whether an embedded thumbnail of thumbWidth x thumbHeight (stored, as the picture is) can
// stand for a width x height picture in the box: the same shape within a pixel of its sides
// (a letterboxed one is not) and at least the picture's fit into the box on both sides.
bool EmbeddedThumbnailFits(int thumbWidth, int thumbHeight, int width, int height, int boxWidth,
                           int boxHeight);

// The thumbnail for a glance, as a browser of pictures shows it: from the source's embedded
// thumbnail when that fits (EmbeddedThumbnailFits), else as MakeThumbnail makes it. The
// sizes and status text are the picture's own either way.
TThumbnailResult MakeGlanceThumbnail(TImageSource &source, const std::string &fileName,
                                     const TThumbnailOptions &options);

struct TImageSetResult;
// The thumbnail of a set made with the thumbnail's request first.
TThumbnailResult ThumbnailFromSet(TImageSetResult &&set);

// The quality a thumbnail is written at: QualityValue when on, else 90.
inline int ThumbnailQuality(bool qualityOn, int qualityValue) { return qualityOn ? qualityValue : 90; }

// Encodes the bitmap as a baseline JPEG carrying iccProfile when one is given; empty on failure.
std::vector<uint8_t> EncodeThumbnail(const TBitmap24 &bitmap, int quality,
                                     const std::vector<uint8_t> &iccProfile = {});
// The same, freeing the bitmap as soon as it is encoded.
std::vector<uint8_t> EncodeThumbnail(TBitmap24 &&bitmap, int quality,
                                     const std::vector<uint8_t> &iccProfile = {});
// Writes the bitmap as a JPEG at path, replacing any file; a failure is silent.
void SaveThumbnail(const TBitmap24 &bitmap, const std::string &path, int quality);

} // namespace lorvane
