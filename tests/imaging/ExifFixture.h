#pragma once
// JPEG fixtures tagged with an EXIF orientation, the tag written by libexif, and a small
// picture with two corner marks that shows which way it is turned.
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap24.h"

namespace lorvane::test {

// The payload of an APP1 segment ("Exif\0\0" and the TIFF structure) holding the
// orientation tag with value in IFD0, little- or big-endian.
// With dateTaken (19 characters, "YYYY:MM:DD HH:MM:SS"), also DateTimeOriginal in the EXIF IFD;
// with dateOffset (any text, "+09:00" as cameras write it), also OffsetTimeOriginal.
std::vector<uint8_t> ExifBlock(int value, bool bigEndian = false, const char *dateTaken = nullptr,
                               const char *dateOffset = nullptr);
// A camera's tags; a null text or a zero denominator leaves the tag out.
struct TCameraTags {
  const char *Make = nullptr;
  const char *Model = nullptr;
  const char *Lens = nullptr;
  uint32_t FocalLength[2] = {0, 0}; // numerator, denominator
  uint32_t FNumber[2] = {0, 0};
  uint32_t Exposure[2] = {0, 0};
  int Iso = 0; // 0: none
};
// The payload of an APP1 segment with the camera's tags (Make and Model in IFD0, the others in
// the EXIF IFD), written by libexif.
std::vector<uint8_t> CameraExifBlock(const TCameraTags &tags, bool bigEndian = false);
// The payload of an APP1 segment whose maker note is an iPhone's with the content identifier
// (tag 17) a Live Photo's still and movie share.
std::vector<uint8_t> AppleExifBlock(const std::string &contentIdentifier);
// The payload of an APP1 segment with the orientation tag and the JPEG stream as its
// embedded thumbnail (IFD1), written by libexif.
std::vector<uint8_t> ThumbnailExifBlock(int orientation, const std::vector<uint8_t> &thumbnail);
// The JPEG with an APP1 segment of the payload put right after its start marker.
std::vector<uint8_t> WithApp1(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &payload);

enum class TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
// A white picture with a black block in one corner and a mid-grey block in another, each a
// quarter of the width and of the height.
TBitmap24 CornerMarks(int width, int height, TCorner black, TCorner grey);
// The grey value (first channel) at the centre of the corner's block of that picture's size.
uint8_t CornerValue(const TBitmap24 &bitmap, TCorner corner);

} // namespace lorvane::test
