#include "Thumbnail.h"

#include <algorithm>
#include <optional>

#include "Convolve.h"
#include "JpegDecoder.h"
#include "Stretch.h"
#include "StretchRows.h"

namespace lorvane {

namespace {

// Scales each decoded row to the target width as it arrives, so the full picture is
// never held: only the narrow intermediate (target width x picture height). The result
// equals StretchBitmap on the whole decoded bitmap, since the width pass treats every
// row alone and runs first.
class TThumbnailSink final : public TJpegRowSink {
public:
  explicit TThumbnailSink(const TThumbnailOptions &options) : FOptions(options) {}

  bool Begin(int width, int height) noexcept override {
    try {
      FWidth = width;
      FHeight = height;
      const TSize target = FitIntoBox(width, height, FOptions.BoxWidth, FOptions.BoxHeight);
      // A side of 0 (a very elongated picture) becomes 1, as StretchBitmap takes it.
      FTargetWidth = std::max(target.Width, 1);
      FTargetHeight = std::max(target.Height, 1);
      FWidthPass.emplace(width, FTargetWidth);
      FNarrow.Resize(FTargetWidth, height);
      return true;
    } catch (...) {
      return false;
    }
  }

  bool Row(int y, const uint8_t *bgr) noexcept override {
    FWidthPass->Run(bgr, FNarrow.Row(y));
    return true;
  }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // The height pass, then the sharpening.
  TBitmap24 Finish() {
    TBitmap24 thumb = std::move(FNarrow);
    StretchBitmap(&thumb, FTargetWidth, FTargetHeight);
    if (FOptions.SharpenOn) thumb = SharpenBitmap(std::move(thumb), FOptions.SharpenStrong);
    return thumb;
  }

private:
  const TThumbnailOptions &FOptions;
  int FWidth = 0;
  int FHeight = 0;
  int FTargetWidth = 0;
  int FTargetHeight = 0;
  std::optional<TWidthPass> FWidthPass;
  TBitmap24 FNarrow;
};

} // namespace

TThumbnailResult MakeThumbnail(const std::string &fileName, const TThumbnailOptions &options) {
  TThumbnailResult result;
  result.FileName = fileName;
  try {
    TThumbnailSink sink(options);
    if (!DecodeJpeg(TJpegInput::File(fileName), sink)) return result;
    result.Thumb = sink.Finish();
    result.ImageWidth = sink.Width();
    result.ImageHeight = sink.Height();
    // U+00D7 MULTIPLICATION SIGN in UTF-8.
    result.StatusText =
        " " + std::to_string(result.ImageWidth) + "\xC3\x97" + std::to_string(result.ImageHeight) + " Pixels";
    result.Ok = true;
  } catch (...) {
    result.Thumb = TBitmap24();
    result.Ok = false;
  }
  return result;
}

} // namespace lorvane
