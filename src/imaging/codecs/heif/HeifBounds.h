#pragma once
// What decoding a HEIF file's primary image will make and take, known from its boxes and
// its streams' own headers before libheif decodes anything: the picture's size as libheif
// gives it, the size of every plane libheif and its decoders allocate on the way, and the
// refusal of a file whose derivations or streams would make more than their image sizes say.
//
// libheif 1.15 decodes a grid or overlay to the size its descriptor says and a coded image
// to the size its stream says; an image's ispe property (which all the rest of libheif
// trusts) is compared with neither. A file that states a small image and codes a large one
// is refused here: a derived image whose output differs from its ispe, a coded image whose
// visible size is larger than its ispe, anything beyond the pixel cap.
#include <cstdint>
#include <string>
#include <vector>

#include "HeifBoxes.h"
#include "ReadRefusal.h"

namespace lorvane {

struct THeifPlan {
  int Width = 0; // the primary image with its transformations, as libheif's handle gives it
  int Height = 0;
  bool Alpha = false;       // an alpha image belongs to the primary
  uint32_t LargestSide = 0; // of any image in the file, for libheif's own limit
  // What the decode holds at its height, apart from the threads' share: the open's parse
  // and item reads, the canvases, the conversions, the interleaved picture.
  uint64_t FixedMemory = 0;
  // What each thread decoding a tile of a grid holds at once.
  uint64_t TileMemory = 0;
  uint32_t Tiles = 0;              // the most tiles of one grid decoded together at most
  std::vector<uint8_t> IccProfile; // the colr property's ICC profile
  bool HasNclx = false;
  int NclxPrimaries = 0;
  uint32_t ExifItem = 0; // the first EXIF item describing the primary; 0 for none
  uint32_t XmpItem = 0;  // the first XMP item describing the primary; 0 for none

  // The memory a decode with threads tile threads takes.
  uint64_t MemoryFor(int threads) const;
  // How many tiles a decode may decode at once: no more than the machine runs, and only as
  // many as keep their share within a quarter of the rest. The header's memory counts these.
  int TileThreads() const;
};

// The plan of the primary image's decode, or false with the reason it is refused.
bool PlanHeifDecode(const THeifBytes &bytes, const THeifFile &file, THeifPlan &plan, TReadRefusal &refusal);

} // namespace lorvane
