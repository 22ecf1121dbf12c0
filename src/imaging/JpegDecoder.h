#pragma once
// JPEG decoding through libjpeg at full scale (1/1), integer DCT, fancy upsampling, to
// 24-bit rows (blue, green, red). Never ends the process: every libjpeg error becomes a
// failed result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Bitmap24.h"

namespace lorvane {

// The largest picture decoded at all: its 24-bit image would take 768 MiB. A header
// announcing more (a decompression bomb) is refused before anything is allocated.
inline constexpr uint64_t MaxJpegPixels = uint64_t(1) << 28;

// Receives the decoded picture row by row, top first. Neither call may throw.
class TJpegRowSink {
public:
  virtual ~TJpegRowSink() = default;
  // Called once before Begin with the EXIF orientation (1..8; 1 when untagged or unreadable).
  // The rows still arrive as stored; a sink that shows the picture upright turns it itself.
  virtual void Orientation(int orientation) noexcept { (void)orientation; }
  // Called once with the picture's stored size before the first row; false stops the decode.
  virtual bool Begin(int width, int height) noexcept = 0;
  // One row of width pixels, three bytes each (blue, green, red); false stops the decode.
  virtual bool Row(int y, const uint8_t *bgr) noexcept = 0;
};

// Where the compressed data comes from: a file, or bytes in memory when path is empty.
struct TJpegInput {
  std::string Path;
  const uint8_t *Data = nullptr;
  size_t Size = 0;

  static TJpegInput File(const std::string &path) { return {path, nullptr, 0}; }
  static TJpegInput Memory(const uint8_t *data, size_t size) { return {std::string(), data, size}; }
};

// Reads the picture's size from the header alone. False when the data is no readable
// JPEG header.
bool ReadJpegSize(const TJpegInput &input, int &width, int &height);
// The size as the picture is seen: the stored size with the sides swapped when its EXIF
// orientation turns it a quarter.
bool ReadJpegDisplaySize(const TJpegInput &input, int &width, int &height);

// Decodes the whole picture into sink. True only when every row was delivered: a
// damaged, truncated (premature end of data), empty or non-JPEG input, a picture over
// MaxJpegPixels or a sink that stops gives false.
bool DecodeJpeg(const TJpegInput &input, TJpegRowSink &sink);

// Decodes the whole picture into a 24-bit bitmap; false (and an empty bitmap) on failure.
bool DecodeJpegBitmap(const TJpegInput &input, TBitmap24 &bitmap);

} // namespace lorvane
