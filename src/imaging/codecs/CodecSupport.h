#pragma once
// What the codecs other than JPEG share: their input as bytes or read in pieces, the bounds
// of what a header keeps, rows into the sink's blue-green-red order with transparency
// composed over the matte, and an EXIF block in the form the EXIF reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "ImageSource.h"

namespace lorvane {

// The largest colour profile a header keeps, as the JPEG codec's APP2 assembly: real ones
// are well under 1 MiB. A larger one is skipped unread and the picture read without it.
inline constexpr size_t MaxKeptProfileBytes = size_t(4) << 20;
// The largest EXIF block a header keeps: a JPEG's APP1 holds at most 64 KiB, and no camera
// writes more into a PNG or WebP file. A larger one is skipped unread.
inline constexpr size_t MaxKeptExifBytes = size_t(1) << 20;

// The input read in pieces, a file through its stream or the caller's bytes, so a codec
// reads what it needs of a large file and seeks past the rest.
class TInputReader {
public:
  // file open for reading (the reader does not own it), or null for input's bytes.
  TInputReader(FILE *file, const TImageInput &input);

  // The input's size in bytes; for a file, as it was when the reader was made.
  uint64_t Size() const { return FSize; }
  uint64_t Position() const { return FPosition; }
  // Moves to offset from the start (past the end too: the next read then finds nothing).
  // A file's stream moves only when the next read needs it.
  void Seek(uint64_t offset);
  // Reads up to size bytes at the position and moves past them; the count, less than size
  // only at the end or on a read error.
  size_t Read(void *out, size_t size);
  // The system's error number of a failed read; 0 when reads only met the end.
  int Error() const { return FError; }

private:
  FILE *FFile;
  const uint8_t *FData;
  uint64_t FSize = 0;
  uint64_t FPosition = 0;
  bool FSeekPending = false; // the stream's position is not FPosition yet
  int FError = 0;
};

// The whole input: a file read into storage from its start, or the caller's bytes. False
// when the file cannot be read or holds more than maxBytes.
bool ReadInputBytes(FILE *file, const TImageInput &input, uint64_t maxBytes, std::vector<uint8_t> &storage,
                    const uint8_t *&data, size_t &size);

// Interleaved samples (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA; 8 bits) to blue, green, red;
// alpha is composed over matte (0xRRGGBB).
void SamplesToBgr(const uint8_t *in, int channels, uint8_t *bgr, int width, uint32_t matte) noexcept;

// A bare TIFF structure (as PNG's eXIf chunk holds it) in the APP1 form the EXIF reader
// takes: "Exif\0\0" before it.
std::vector<uint8_t> ExifPayloadFromTiff(const uint8_t *tiff, size_t size);

} // namespace lorvane
