// The JPEG decoder and the thumbnail maker on any bytes: no crash, no read out of bounds,
// and what comes out has the sizes the header announced and fits the box.
#include <cstdint>
#include <string>

#include "BitmapSink.h"
#include "EmbeddedCaption.h"
#include "FuzzSupport.h"
#include "ImageSource.h"
#include "JpegDecoder.h"
#include "Thumbnail.h"

using namespace lorvane;
using lorvane::fuzz::Check;

namespace {

// Pictures the decoder accepts may take up to 768 MiB; the fuzzer keeps to small ones so a
// run stays fast and within its memory limit. The size limit itself is a test's concern.
constexpr uint64_t MaxFuzzPixels = uint64_t(1) << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const TImageInput input = TImageInput::Memory(data, size);
  int width = 0, height = 0;
  if (!ReadJpegSize(input, width, height)) {
    TBitmap24 bitmap;
    Check(!DecodeJpegBitmap(input, bitmap) && bitmap.Empty(), "no header, no picture");
    return 0;
  }
  Check(width > 0 && height > 0, "a header announces a picture");
  if (uint64_t(width) * uint64_t(height) > MaxFuzzPixels) return 0;

  TBitmap24 bitmap;
  const bool decoded = DecodeJpegBitmap(input, bitmap);
  if (decoded)
    Check(bitmap.Width() == width && bitmap.Height() == height, "the picture has the header's size");
  else
    Check(bitmap.Empty(), "a failed decode leaves no picture");

  // At 1/8 a progressive picture's unused scans are left unread: the rows keep their size.
  TBitmap24 eighth;
  TBitmapSink sink(eighth);
  if (DecodeJpegAt(nullptr, input, 8, sink))
    Check(eighth.Width() == ScaledSide(width, 8) && eighth.Height() == ScaledSide(height, 8),
          "an eighth has the header's size at that scale");

  // The box and the sharpening from the data's length, so every input tries another one.
  TThumbnailOptions options;
  options.BoxWidth = 32 + int(size % 169);
  options.BoxHeight = 32 + int((size / 169) % 169);
  options.SharpenOn = size % 3 != 0;
  options.SharpenStrong = size % 3 == 2;
  const std::string path =
      fuzz::WriteScratchFile("source.jpg", std::string_view(reinterpret_cast<const char *>(data), size));
  TThumbnailResult thumb = MakeThumbnail(path, options);
  // The caption the header read from the photo's own blocks: one line, within its bound.
  Check(fuzz::IsOneLine(thumb.Caption, MaxCaptionBytes + 3),
        "a caption is one line of text, within its bound");
  if (thumb.Ok) {
    // A picture turned by its orientation tag shows its sides exchanged.
    Check((thumb.ImageWidth == width && thumb.ImageHeight == height) ||
              (thumb.ImageWidth == height && thumb.ImageHeight == width),
          "the thumbnail names the header's size");
    Check(thumb.Thumb.Width() >= 1 && thumb.Thumb.Width() <= options.BoxWidth && thumb.Thumb.Height() >= 1 &&
              thumb.Thumb.Height() <= options.BoxHeight,
          "the thumbnail fits the box");
  } else {
    Check(thumb.Thumb.Empty(), "a failed thumbnail is empty");
  }

  // The EXIF thumbnail, as the window's grid takes it where it is large enough.
  if (const std::unique_ptr<TImageSource> source = OpenImageSource(input)) {
    const TThumbnailResult glance = MakeGlanceThumbnail(*source, path, options);
    if (glance.Ok)
      Check(glance.Thumb.Width() >= 1 && glance.Thumb.Width() <= options.BoxWidth &&
                glance.Thumb.Height() >= 1 && glance.Thumb.Height() <= options.BoxHeight,
            "the glance thumbnail fits the box");
  }
  return 0;
}
