#pragma once
// What the codecs other than JPEG share: their input as bytes, rows into the sink's blue-
// green-red order with transparency composed over the matte, and an EXIF block in the form
// the EXIF reader takes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "ImageSource.h"

namespace lorvane {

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
