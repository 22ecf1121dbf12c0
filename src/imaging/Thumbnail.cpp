#include "Thumbnail.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "CmykTransform.h"
#include "Convolve.h"
#include "ExifOrientation.h"
#include "HeightPass.h"
#include "ImageSource.h"
#include "OrientBitmap.h"
#include "Stretch.h"
#include "StretchRows.h"

namespace lorvane {

namespace {

// Scales each decoded row to the target width as it arrives, so the full picture is
// never held. A reduced height is summed row by row as well, so only the thumbnail and a
// few rows are held; an enlarged or equal height keeps the narrow intermediate (target
// width x picture height) for StretchBitmap. The result equals StretchBitmap on the whole
// decoded bitmap, since the width pass treats every row alone and runs first.
// A picture whose EXIF orientation turns or mirrors it is fitted into the box as it is
// seen, scaled in its stored orientation to the correspondingly transposed size, and only
// the small result is turned; the sharpening that follows has a symmetric kernel.
// The rows may come at a reduced scale: the box is fitted to the full size all the same.
class TThumbnailSink final : public TImageRowSink {
public:
  TThumbnailSink(const TThumbnailOptions &options, const TImageHeader &header)
      : FOptions(options), FOrientation(header.Orientation), FWidth(header.Width), FHeight(header.Height) {}

  bool Begin(int width, int height) noexcept override {
    try {
      const bool swap = SwapsSides(FOrientation);
      const TSize seen = FitIntoBox(Width(), Height(), FOptions.BoxWidth, FOptions.BoxHeight);
      // A side of 0 (a very elongated picture) becomes 1, as StretchBitmap takes it.
      FTargetWidth = std::max(swap ? seen.Height : seen.Width, 1);
      FTargetHeight = std::max(swap ? seen.Width : seen.Height, 1);
      FRowWidth = width;
      FWidthPass.emplace(width, FTargetWidth);
      if (FTargetHeight < height) {
        FHeightPass.emplace(FTargetWidth, height, FTargetHeight);
        FNarrowRow.resize(size_t(FTargetWidth) * 3);
      } else {
        FNarrow.Resize(FTargetWidth, height);
      }
      return true;
    } catch (...) {
      return false;
    }
  }

  bool Row(int y, const uint8_t *bgr) noexcept override {
    if (!FHeightPass) {
      FWidthPass->Run(bgr, FNarrow.Row(y));
    } else if (FTargetWidth == FRowWidth) {
      FHeightPass->Add(bgr);
    } else {
      FWidthPass->Run(bgr, FNarrowRow.data());
      FHeightPass->Add(FNarrowRow.data());
    }
    return true;
  }

  // The picture's size as it is seen.
  int Width() const { return SwapsSides(FOrientation) ? FHeight : FWidth; }
  int Height() const { return SwapsSides(FOrientation) ? FWidth : FHeight; }
  int Orientation() const { return FOrientation; }

  // The rest of the height pass, the turn into the orientation it is seen in, the sharpening.
  TBitmap24 Finish() {
    TBitmap24 thumb;
    if (FHeightPass) {
      thumb = std::move(FHeightPass->Result());
    } else {
      thumb = std::move(FNarrow);
      StretchBitmap(&thumb, FTargetWidth, FTargetHeight);
    }
    thumb = OrientBitmap(std::move(thumb), FOrientation);
    if (FOptions.SharpenOn) thumb = SharpenBitmap(std::move(thumb), FOptions.SharpenStrong);
    return thumb;
  }

private:
  const TThumbnailOptions &FOptions;
  const int FOrientation;
  const int FWidth; // the stored size
  const int FHeight;
  int FRowWidth = 0; // the width of the rows as decoded
  int FTargetWidth = 0;
  int FTargetHeight = 0;
  std::optional<TWidthPass> FWidthPass;
  std::optional<THeightPass> FHeightPass; // a reduced height
  std::vector<uint8_t> FNarrowRow;        // one row out of the width pass
  TBitmap24 FNarrow;                      // an enlarged or equal height
};

} // namespace

int ThumbnailDecodeScale(const TImageHeader &header, const TThumbnailOptions &options) {
  if (options.Exact) return 1;
  // Three decoded pixels or more per thumbnail pixel keep the area average close to the one
  // over the full picture (two do not on fine detail).
  constexpr int MinRatio = 3;
  const int width = header.DisplayWidth(), height = header.DisplayHeight();
  const TSize seen = FitIntoBox(width, height, options.BoxWidth, options.BoxHeight);
  const int64_t needWidth = int64_t(std::max(seen.Width, 1)) * MinRatio;
  const int64_t needHeight = int64_t(std::max(seen.Height, 1)) * MinRatio;
  int best = 1;
  for (const TDecodeScale &s : header.Scales)
    if (s.Scale > best && ScaledSide(width, s.Scale) >= needWidth && ScaledSide(height, s.Scale) >= needHeight)
      best = s.Scale;
  return best;
}

TThumbnailResult MakeThumbnail(const std::string &fileName, const TThumbnailOptions &options) {
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(fileName));
  if (!source) {
    TThumbnailResult result;
    result.FileName = fileName;
    return result;
  }
  return MakeThumbnail(*source, fileName, options);
}

std::string PixelsStatusText(int width, int height) {
  // U+00D7 MULTIPLICATION SIGN in UTF-8.
  return " " + std::to_string(width) + "\xC3\x97" + std::to_string(height) + " Pixels";
}

TThumbnailResult MakeThumbnail(TImageSource &source, const std::string &fileName,
                               const TThumbnailOptions &options) {
  TThumbnailResult result;
  result.FileName = fileName;
  try {
    TThumbnailSink sink(options, source.Header());
    if (!source.ReadRows(ThumbnailDecodeScale(source.Header(), options), sink)) return result;
    result.Thumb = sink.Finish();
    result.ImageWidth = sink.Width();
    result.ImageHeight = sink.Height();
    result.Orientation = sink.Orientation();
    // Rows in the profile's colours keep it; rows converted to sRGB (ink) or grey ones
    // widened to RGB go without.
    if (IsRgbProfile(source.Header().IccProfile)) result.IccProfile = source.Header().IccProfile;
    result.DateTaken = source.Header().DateTaken;
    result.StatusText = PixelsStatusText(result.ImageWidth, result.ImageHeight);
    result.Ok = true;
  } catch (...) {
    result.Thumb = TBitmap24();
    result.Ok = false;
  }
  return result;
}

} // namespace lorvane
