#pragma once
// The one way in for a source picture, whatever its format: a header read once (sizes,
// orientation, colour profile, date taken, the memory a decode needs at each scale), then
// its rows at a chosen scale. The codec behind it is picked from the codec table by the
// input's content, not its name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap24.h"
#include "ExifOrientation.h"
#include "ReadRefusal.h"

namespace lorvane {

// Where the compressed data comes from: a file, or bytes in memory when path is empty.
struct TImageInput {
  std::string Path;
  const uint8_t *Data = nullptr;
  size_t Size = 0;

  static TImageInput File(const std::string &path) { return {path, nullptr, 0}; }
  static TImageInput Memory(const uint8_t *data, size_t size) { return {std::string(), data, size}; }
};

// Receives the decoded picture row by row, top first, in its stored orientation. Neither
// call may throw.
class TImageRowSink {
public:
  virtual ~TImageRowSink() = default;
  // Called once with the size of the rows to come (the stored size at the decode's scale)
  // before the first row; false stops the decode.
  virtual bool Begin(int width, int height) noexcept = 0;
  // One row of width pixels, three bytes each (blue, green, red); false stops the decode.
  virtual bool Row(int y, const uint8_t *bgr) noexcept = 0;
};

// A side decoded at 1/scale, rounded up (as libjpeg rounds it).
constexpr int ScaledSide(int side, int scale) { return (side + scale - 1) / scale; }

// The largest picture decoded at all: its 24-bit image would take 768 MiB. A header
// announcing more (a decompression bomb) is refused before anything is allocated.
inline constexpr uint64_t MaxImagePixels = uint64_t(1) << 28;

// A scale a source decodes at (1/Scale of each side) and the bytes a decode into a
// thumbnail takes at most at it.
struct TDecodeScale {
  int Scale = 1;
  uint64_t Memory = 0;
};

struct TImageHeader {
  int Width = 0; // the stored size
  int Height = 0;
  int Orientation = 1; // EXIF orientation 1..8; 1 when untagged or unreadable
  // The embedded ICC profile, whole; empty when there is none or it is damaged. The rows of
  // an ink picture with a CMYK profile come converted to sRGB through it.
  std::vector<uint8_t> IccProfile;
  // EXIF DateTimeOriginal as written ("2024:05:01 13:45:10"); empty when absent.
  std::string DateTaken;
  // EXIF OffsetTimeOriginal, that time's offset from UTC ("+09:00"); empty when absent.
  std::string DateOffset;
  // The camera's settings from the EXIF block; empty when absent.
  TCameraFacts Camera;
  // The photo's own title or description (EmbeddedCaption), one line of UTF-8; empty when it
  // has none.
  std::string Caption;
  // A Live Photo still's content identifier (ExifAppleContentIdentifier); empty for none.
  std::string ContentIdentifier;
  // The scales the source decodes at, finest (1) first, each with its memory.
  std::vector<TDecodeScale> Scales;

  // The size as the picture is seen: the sides swapped when the orientation turns it a quarter.
  int DisplayWidth() const;
  int DisplayHeight() const;
  // Memory at one of Scales (the full-size figure for any other).
  uint64_t MemoryAt(int scale) const;
};

class TImageSource {
public:
  virtual ~TImageSource() = default;
  const TImageHeader &Header() const { return FHeader; }
  // Decodes the picture at 1/request.Scale (one of the header's Scales) into sink, as 24-bit
  // sRGB-or-as-stored rows (ink pictures converted). True only when every row was delivered:
  // damaged, truncated or oversized data or a sink that stops gives false, and Refusal()
  // says why when the data was at fault. May be called again.
  virtual bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) = 0;
  // The smaller picture of the same scene the file carries beside this one (a JPEG's EXIF
  // thumbnail, a HEIF's thumbnail image), as a source of its own seen the way this one is
  // (its header's orientation makes it upright); nullptr when there is none. It may read
  // this source's bytes: it must not outlive it.
  virtual std::unique_ptr<TImageSource> OpenEmbeddedThumbnail() { return nullptr; }
  // Why the last ReadRows failed; None when it did not or the sink stopped it.
  const TReadRefusal &Refusal() const { return FRefusal; }
  // The colour (0xRRGGBB) a picture with transparency is composed over; white by default.
  void SetMatte(uint32_t rgb) { FMatte = rgb; }

protected:
  // Keeps why a read failed; returns false for the caller to return.
  bool Refuse(TReadRefusal refusal) {
    FRefusal = std::move(refusal);
    return false;
  }

  TImageHeader FHeader;
  TReadRefusal FRefusal;
  uint32_t FMatte = 0xFFFFFF;
};

// Opens the input and reads its header; nullptr when it is no readable picture (or a
// FIFO, device or folder, which is never opened for reading), and refusal says why.
std::unique_ptr<TImageSource> OpenImageSource(const TImageInput &input, TReadRefusal *refusal = nullptr);

// Reads only the header; false when the input is no readable picture.
bool ReadImageHeader(const TImageInput &input, TImageHeader &header, TReadRefusal *refusal = nullptr);

// Decodes the whole picture at full size into a 24-bit bitmap; false (and an empty
// bitmap) on failure.
bool DecodeImageBitmap(const TImageInput &input, TBitmap24 &bitmap);

// The codec libraries and their versions, for records of output made with them
// ("libjpeg 2001005").
std::string ImageCodecVersions();

} // namespace lorvane
