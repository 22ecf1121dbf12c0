#pragma once
// What a JPEG's EXIF block says: how the stored picture is turned to be seen upright, when it
// was taken and with what camera.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane {

// The tag's values: 1 upright; 2 mirrored left to right; 3 turned half round; 4 mirrored
// top to bottom; 5 mirrored along the main diagonal (transposed); 6 to be turned a quarter
// clockwise; 7 mirrored along the other diagonal; 8 to be turned a quarter anticlockwise.
inline constexpr int OrientationUpright = 1;

// The orientation in the payload of an APP1 segment (what follows the marker's length:
// "Exif\0\0" and the TIFF structure). Anything else, a damaged block, a missing tag or a
// value outside 1..8 gives OrientationUpright: a picture is never refused for its EXIF.
int ExifOrientation(const uint8_t *app1, size_t size);

// The EXIF DateTimeOriginal in the same payload as written (normally "YYYY:MM:DD HH:MM:SS"),
// up to its first NUL; empty when the block, the tag or its text is missing or damaged.
std::string ExifDateTaken(const uint8_t *app1, size_t size);
// The EXIF OffsetTimeOriginal in the same payload: that date's offset from UTC as written
// ("+09:00", "-05:30"); empty when the tag is missing or is not such an offset.
std::string ExifDateOffset(const uint8_t *app1, size_t size);

// The camera's settings for a photo, as people read them; each empty when the block does not
// say or says nonsense.
struct TCameraFacts {
  std::string Camera;      // "Canon EOS R5", the make before the model unless the model names it
  std::string Lens;        // "RF24-105mm F4 L IS USM"
  std::string FocalLength; // "50 mm"
  std::string Aperture;    // "f/2.8"
  std::string Exposure;    // "1/250 s", "2.5 s"
  std::string Iso;         // "ISO 400"

  bool Empty() const {
    return Camera.empty() && Lens.empty() && FocalLength.empty() && Aperture.empty() && Exposure.empty() &&
           Iso.empty();
  }
  bool operator==(const TCameraFacts &) const = default;
};

// The camera facts in the payload of an APP1 segment.
TCameraFacts ExifCameraFacts(const uint8_t *app1, size_t size);

// The content identifier an iPhone writes into its maker note, which the movie of the same
// Live Photo carries too; empty when there is none.
std::string ExifAppleContentIdentifier(const uint8_t *app1, size_t size);

// The preview picture the block carries (IFD1's JPEG), as its bytes; empty when there is
// none or it is no JPEG stream.
std::vector<uint8_t> ExifThumbnail(const uint8_t *app1, size_t size);

// The tags of IFD0 that may hold a caption, as stored: ImageDescription up to its first NUL,
// XPTitle and XPComment (UTF-16LE) whole; each empty when missing or of another format.
struct TExifCaptionTags {
  std::string Description;
  std::string XpTitle;
  std::string XpComment;
};
TExifCaptionTags ExifCaptionTags(const uint8_t *app1, size_t size);

// Orientations 5 to 8 show the stored width as the height.
constexpr bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

} // namespace lorvane
