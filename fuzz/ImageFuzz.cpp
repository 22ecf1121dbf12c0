// A codec of the table on any bytes, through the image source as the run uses it: no crash,
// no read out of bounds, and rows of the sizes the header announced at every scale it offers.
// One program for each codec's seed corpus (png, webp, heif, gif): the sniff picks the codec.
// Every input's decode stays within its header's estimate: the test runs under an RSS limit
// near a small decode budget, so a decompression bomb that gets past the header fails it.
#include <cstdint>

#include "BitmapSink.h"
#include "EmbeddedCaption.h"
#include "FuzzSupport.h"
#include "ImageSource.h"
#include "ProcessAllocator.h"
#include "Thumbnail.h"

using namespace lorvane;
using lorvane::fuzz::Check;

namespace {

// Pictures are accepted up to 768 MiB; the fuzzer keeps to small ones so a run stays fast.
constexpr uint64_t MaxFuzzPixels = uint64_t(1) << 20;

} // namespace

// libdav1d keeps a few blocks of some damaged AV1 streams until the process ends.
extern "C" const char *__lsan_default_suppressions() { return "leak:libdav1d.so\n"; }

// As the programs set the allocator up, so that freed planes leave the process and its
// RSS limit measures what a decode holds.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  SetUpAllocator();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const TImageInput input = TImageInput::Memory(data, size);
  const std::unique_ptr<TImageSource> source = OpenImageSource(input);
  if (!source) return 0;
  const TImageHeader &header = source->Header();
  Check(header.Width > 0 && header.Height > 0, "a header announces a picture");
  Check(!header.Scales.empty() && header.Scales.front().Scale == 1, "every source decodes at full size");
  Check(header.Orientation >= 1 && header.Orientation <= 8, "an orientation of the EXIF tag's values");
  Check(fuzz::IsOneLine(header.Caption, MaxCaptionBytes + 3),
        "a caption is one line of text, within its bound");
  if (uint64_t(header.Width) * uint64_t(header.Height) > MaxFuzzPixels) return 0;

  source->SetMatte(uint32_t(size * 2654435761u) & 0xFFFFFF);
  for (const TDecodeScale &scale : header.Scales) {
    TBitmap24 bitmap;
    TBitmapSink sink(bitmap);
    if (source->ReadRows({scale.Scale}, sink))
      Check(bitmap.Width() == ScaledSide(header.Width, scale.Scale) &&
                bitmap.Height() == ScaledSide(header.Height, scale.Scale),
            "the rows have the header's size at the scale");
  }

  TThumbnailOptions options;
  options.BoxWidth = 16 + int(size % 61);
  options.BoxHeight = 16 + int((size / 61) % 61);
  const TThumbnailResult result = MakeThumbnail(*source, "fuzz", options);
  if (result.Ok)
    Check(result.Thumb.Width() <= options.BoxWidth && result.Thumb.Height() <= options.BoxHeight,
          "the thumbnail fits the box");

  // The picture the file carries beside this one, as the window's grid reads it.
  if (const std::unique_ptr<TImageSource> embedded = source->OpenEmbeddedThumbnail()) {
    const TImageHeader &small = embedded->Header();
    Check(small.Width > 0 && small.Height > 0 && small.Width <= header.Width && small.Height <= header.Height,
          "an embedded thumbnail is no larger than its picture");
    TBitmap24 bitmap;
    TBitmapSink sink(bitmap);
    if (embedded->ReadRows({1}, sink))
      Check(bitmap.Width() == small.Width && bitmap.Height() == small.Height,
            "an embedded thumbnail's rows have its header's size");
  }
  const TThumbnailResult glance = MakeGlanceThumbnail(*source, "fuzz", options);
  if (glance.Ok)
    Check(glance.Thumb.Width() <= options.BoxWidth && glance.Thumb.Height() <= options.BoxHeight,
          "the glance thumbnail fits the box");
  return 0;
}
