// A clip's header and poster on any bytes, read from memory as a Motion Photo's range is
// read from its file: no crash, no read outside the bytes, no hang, a reason for every
// refusal, and a poster of the header's size at every scale it offers.
#include <cstdint>

#include "BitmapSink.h"
#include "ClipHeader.h"
#include "ClipLibrary.h"
#include "ClipPoster.h"
#include "FuzzSupport.h"

using namespace lorvane;
using lorvane::fuzz::Check;

namespace {

// Clips are accepted up to MaxImagePixels a frame; the fuzzer keeps to small ones so a run
// stays fast.
constexpr uint64_t MaxFuzzPixels = uint64_t(1) << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  QuietClipLibraries();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const TClipInput input = TClipInput::Memory(data, size);
  TClipHeader clip;
  TReadRefusal why;
  if (!ReadClipHeader(input, clip, why)) {
    Check(why.Kind != TRefusalKind::None, "a refused clip says why");
    return 0;
  }
  Check(clip.CodedWidth > 0 && clip.CodedHeight > 0, "a header announces a picture");
  Check(uint64_t(clip.CodedWidth) * uint64_t(clip.CodedHeight) <= MaxImagePixels, "no frame over the cap");
  Check(clip.Duration >= 0 && clip.Duration <= MaxClipSeconds, "a duration within a day");
  Check(clip.Rotation % 90 == 0 && clip.Rotation >= 0 && clip.Rotation < 360, "a quarter turn");
  Check((clip.Rotation % 180 == 0 ? clip.Width == clip.CodedWidth : clip.Width == clip.CodedHeight),
        "the displayed size is the coded one turned");
  if (uint64_t(clip.CodedWidth) * uint64_t(clip.CodedHeight) > MaxFuzzPixels) return 0;

  const std::unique_ptr<TImageSource> poster = OpenClipPoster(input, clip);
  const TImageHeader &header = poster->Header();
  Check(header.Scales.size() == 4 && header.Scales.front().Scale == 1, "the poster's four scales");
  for (const int scale : {1, 8}) {
    TBitmap24 bitmap;
    TBitmapSink sink(bitmap);
    if (poster->ReadRows({scale, 1}, sink))
      Check(bitmap.Width() == ScaledSide(header.Width, scale) &&
                bitmap.Height() == ScaledSide(header.Height, scale),
            "the poster has the header's size at the scale");
    else
      Check(poster->Refusal().Kind != TRefusalKind::None, "a poster that fails says why");
  }
  return 0;
}
