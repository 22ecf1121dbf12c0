#include "Thumbnail.h"

#include <algorithm>
#include <vector>

#include "ImageSet.h"
#include "ImageSource.h"

namespace lorvane {

int CoveringDecodeScale(const TImageHeader &header, TSize size, int ratio) {
  const int width = header.DisplayWidth(), height = header.DisplayHeight();
  // Widened before multiplying, so a large side times ratio cannot overflow int.
  const int64_t needWidth = int64_t(std::max(size.Width, 1)) * std::max(ratio, 1);
  const int64_t needHeight = int64_t(std::max(size.Height, 1)) * std::max(ratio, 1);
  int best = 1;
  // The largest fitting scale wins whatever the order of Scales. With scales 1, 2 and 4, a 1000 x
  // 800 picture seen at 150 x 120 needs 450 x 360: 2 leaves 500 x 400 and is taken, 4 leaves 250 x
  // 200 and is not.
  for (const TDecodeScale &s : header.Scales)
    if (s.Scale > best && ScaledSide(width, s.Scale) >= needWidth &&
        ScaledSide(height, s.Scale) >= needHeight)
      best = s.Scale;
  return best;
}

int ThumbnailDecodeScale(const TImageHeader &header, const TThumbnailOptions &options) {
  if (options.Exact) return 1;
  const TSize seen =
      FitIntoBox(header.DisplayWidth(), header.DisplayHeight(), options.BoxWidth, options.BoxHeight);
  return CoveringDecodeScale(header, seen, ThumbnailDecodeRatio);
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
  TThumbnailResult result = ThumbnailFromSet(MakeImageSet(source, {TImageRequest{options, true}}));
  // Set after the conversion, so a failed result names its file too.
  result.FileName = fileName;
  return result;
}

bool EmbeddedThumbnailFits(int thumbWidth, int thumbHeight, int width, int height, int boxWidth,
                           int boxHeight) {
  if (thumbWidth <= 0 || thumbHeight <= 0 || width <= 0 || height <= 0) return false;
  // The picture's height at the thumbnail's width, against the thumbnail's: cameras fill
  // 160 x 120 with bars above and below a wider picture.
  const int64_t shapeHeight = (int64_t(height) * thumbWidth + width / 2) / width;
  if (shapeHeight < thumbHeight - 1 || shapeHeight > thumbHeight + 1) return false;
  const TSize fit = FitIntoBox(width, height, boxWidth, boxHeight);
  return thumbWidth >= fit.Width && thumbHeight >= fit.Height;
}

TThumbnailResult MakeGlanceThumbnail(TImageSource &source, const std::string &fileName,
                                     const TThumbnailOptions &options) {
  const TImageHeader &header = source.Header();
  const bool swapped = SwapsSides(header.Orientation);
  if (const std::unique_ptr<TImageSource> embedded = source.OpenEmbeddedThumbnail()) {
    const TImageHeader &small = embedded->Header();
    // Compared as stored; the box turns with the picture.
    if (EmbeddedThumbnailFits(small.Width, small.Height, header.Width, header.Height,
                              swapped ? options.BoxHeight : options.BoxWidth,
                              swapped ? options.BoxWidth : options.BoxHeight)) {
      TThumbnailOptions quick = options;
      quick.Exact = false;
      TThumbnailResult result = MakeThumbnail(*embedded, fileName, quick);
      if (result.Ok) {
        result.ImageWidth = header.DisplayWidth();
        result.ImageHeight = header.DisplayHeight();
        result.StatusText = PixelsStatusText(result.ImageWidth, result.ImageHeight);
        return result;
      }
    }
  }
  return MakeThumbnail(source, fileName, options);
}

TThumbnailResult ThumbnailFromSet(TImageSetResult &&set) {
  TThumbnailResult result;
  if (!set.Ok || set.Images.empty()) {
    result.Refusal = std::move(set.Refusal);
    return result;
  }
  result.Thumb = std::move(set.Images[0]);
  result.ImageWidth = set.ImageWidth;
  result.ImageHeight = set.ImageHeight;
  result.Orientation = set.Orientation;
  result.IccProfile = std::move(set.IccProfile);
  result.DateTaken = std::move(set.DateTaken);
  result.Camera = std::move(set.Camera);
  result.Caption = std::move(set.Caption);
  result.StatusText = PixelsStatusText(result.ImageWidth, result.ImageHeight);
  result.Ok = true;
  return result;
}

} // namespace lorvane
