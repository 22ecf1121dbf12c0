#pragma once
// Reading a JPEG's header alone: the picture's size and, on request, its Exif segment.
// Application segments and comments are passed by seeking, not read.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ImageSource.h"
#include "JpegFileSource.h"

namespace lorvane {

struct TJpegHeader {
  int Width = 0;
  int Height = 0;
  // The first APP1 segment that begins "Exif\0\0": its bytes after the length field, as
  // jpeg_save_markers keeps them. Empty when there is none or it was not asked for.
  std::vector<uint8_t> Exif;
  // With everything asked for: the ICC profile (empty when none or damaged), whether the
  // picture has four ink components, and the decode memory at each of JpegScales.
  std::vector<uint8_t> Icc;
  bool Cmyk = false;
  // Ink samples stored inverted (0 is full ink), as with the Adobe marker.
  bool Inverted = false;
  uint64_t Memory[4] = {0, 0, 0, 0};
  // The XMP packet and Photoshop's resources a caption is read from.
  TCaptionSegments Captions;
  // When the read failed: libjpeg's word for why (JpegErrorWord); empty when it gave none.
  std::string Word;
};

// Reads the header up to the first scan, as libjpeg's jpeg_read_header does, and fills
// header; with withExif, keeps the Exif segment and skips every other one unread. False
// (header left empty) when the data is no readable JPEG header.
bool ReadJpegHeader(const TImageInput &input, TJpegHeader &header, bool withExif = false);

// The same with everything (Exif, profile, memory, the caption's segments), from file (read from its current
// position) or, when file is null, from input's bytes. The file stays open.
bool ReadFullJpegHeader(FILE *file, const TImageInput &input, TJpegHeader &header);

} // namespace lorvane
