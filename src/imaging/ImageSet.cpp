#include "ImageSet.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Convolve.h"
#include "ExifOrientation.h"
#include "HeightPass.h"
#include "JpegDecoder.h"
#include "OrientBitmap.h"
#include "Stretch.h"
#include "StretchRows.h"

namespace lorvane {

namespace {

// One output: the rows scaled to its width as they arrive, the height summed row by row when
// it shrinks, in the stored orientation; turned and sharpened at the end (as the thumbnail).
class TBoxOutput {
public:
  TBoxOutput(int width, int height, int targetWidth, int targetHeight)
      : FWidth(width), FTargetWidth(targetWidth), FTargetHeight(targetHeight),
        FWidthPass(width, targetWidth) {
    if (targetHeight < height) {
      FHeightPass.emplace(targetWidth, height, targetHeight);
      FNarrowRow.resize(size_t(targetWidth) * 3);
    } else {
      FNarrow.Resize(targetWidth, height);
    }
  }

  void Row(int y, const uint8_t *bgr) {
    if (!FHeightPass) {
      FWidthPass.Run(bgr, FNarrow.Row(y));
    } else if (FTargetWidth == FWidth) {
      FHeightPass->Add(bgr);
    } else {
      FWidthPass.Run(bgr, FNarrowRow.data());
      FHeightPass->Add(FNarrowRow.data());
    }
  }

  TBitmap24 Finish(int orientation, const TThumbnailOptions &options) {
    TBitmap24 image;
    if (FHeightPass) {
      image = std::move(FHeightPass->Result());
    } else {
      image = std::move(FNarrow);
      StretchBitmap(&image, FTargetWidth, FTargetHeight);
    }
    image = OrientBitmap(std::move(image), orientation);
    if (options.SharpenOn) image = SharpenBitmap(std::move(image), options.SharpenStrong);
    return image;
  }

private:
  int FWidth;
  int FTargetWidth;
  int FTargetHeight;
  TWidthPass FWidthPass;
  std::optional<THeightPass> FHeightPass;
  std::vector<uint8_t> FNarrowRow;
  TBitmap24 FNarrow;
};

class TImageSetSink final : public TJpegRowSink {
public:
  explicit TImageSetSink(const std::vector<TImageRequest> &requests) : FRequests(requests) {}

  void Orientation(int orientation) noexcept override { FOrientation = orientation; }

  bool Begin(int width, int height) noexcept override {
    try {
      FWidth = width;
      FHeight = height;
      const bool swap = SwapsSides(FOrientation);
      for (const TImageRequest &request : FRequests) {
        int boxWidth = request.Options.BoxWidth, boxHeight = request.Options.BoxHeight;
        if (!request.Enlarge) {
          boxWidth = std::min(boxWidth, SeenWidth());
          boxHeight = std::min(boxHeight, SeenHeight());
        }
        const TSize seen = FitIntoBox(SeenWidth(), SeenHeight(), boxWidth, boxHeight);
        const int targetWidth = std::max(swap ? seen.Height : seen.Width, 1);
        const int targetHeight = std::max(swap ? seen.Width : seen.Height, 1);
        FOutputs.push_back(std::make_unique<TBoxOutput>(width, height, targetWidth, targetHeight));
      }
      return true;
    } catch (...) {
      return false;
    }
  }

  bool Row(int y, const uint8_t *bgr) noexcept override {
    for (auto &output : FOutputs)
      output->Row(y, bgr);
    return true;
  }

  int SeenWidth() const { return SwapsSides(FOrientation) ? FHeight : FWidth; }
  int SeenHeight() const { return SwapsSides(FOrientation) ? FWidth : FHeight; }
  int Orientation() const { return FOrientation; }

  std::vector<TBitmap24> Finish() {
    std::vector<TBitmap24> images;
    for (size_t i = 0; i < FOutputs.size(); ++i)
      images.push_back(FOutputs[i]->Finish(FOrientation, FRequests[i].Options));
    return images;
  }

private:
  const std::vector<TImageRequest> &FRequests;
  int FOrientation = OrientationUpright;
  int FWidth = 0; // the stored size
  int FHeight = 0;
  std::vector<std::unique_ptr<TBoxOutput>> FOutputs;
};

} // namespace

TImageSetResult MakeImageSet(const std::string &fileName, const std::vector<TImageRequest> &requests) {
  TImageSetResult result;
  try {
    TImageSetSink sink(requests);
    if (!DecodeJpeg(TJpegInput::File(fileName), sink)) return result;
    result.Images = sink.Finish();
    result.ImageWidth = sink.SeenWidth();
    result.ImageHeight = sink.SeenHeight();
    result.Orientation = sink.Orientation();
    result.Ok = true;
  } catch (...) {
    result = TImageSetResult();
  }
  return result;
}

} // namespace lorvane
