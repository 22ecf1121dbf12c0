#pragma once
// What a coded image's own stream says of its size, before any decoder sees it: the HEVC
// sequence parameter sets of its hvcC property and of its data, or the AV1 sequence headers
// of its av1C property and of its data. A decoder makes its picture the size these give,
// whatever the image's ispe property says.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lorvane {

struct TCodedSize {
  uint32_t Width = 0; // what the decoder allocates its planes at
  uint32_t Height = 0;
  uint32_t VisibleWidth = 0; // after HEVC's conformance window (AV1: the same as the coded size)
  uint32_t VisibleHeight = 0;
  int BitDepth = 0;       // the deepest of luma and chroma
  int Chroma = 0;         // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4
  uint32_t Pictures = 0;  // coded pictures (frames) in the item's data
  uint32_t Units = 0;     // NAL units or OBUs read through
  bool Described = false; // a parameter set or sequence header was found

  // The largest of both, side by side.
  void Merge(const TCodedSize &other);
};

// size bytes of an item's data from offset; false past its end or when it cannot be read.
using TItemRead = std::function<bool(uint64_t offset, void *out, size_t size)>;

// More NAL units or OBUs than this in one image item are refused: a still has a handful.
inline constexpr uint32_t MaxStreamUnits = 1024;

// The HEVC stream: the hvcC property's payload and the item's data as libheif hands it to
// the decoder (NAL units each after a 4-byte length). False with word when they are damaged.
bool ReadHevcStream(const uint8_t *hvcc, size_t hvccSize, uint64_t dataSize, const TItemRead &read,
                    TCodedSize &size, std::string &word);
// The AV1 stream: the av1C property's payload (its configuration OBUs) and the item's OBUs.
bool ReadAv1Stream(const uint8_t *av1c, size_t av1cSize, uint64_t dataSize, const TItemRead &read,
                   TCodedSize &size, std::string &word);

} // namespace lorvane
