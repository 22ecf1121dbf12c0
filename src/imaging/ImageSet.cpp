#include "ImageSet.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "CmykTransform.h"
#include "Convolve.h"
#include "ExifOrientation.h"
#include "HeightPass.h"
#include "JpegEncoder.h"
#include "OrientBitmap.h"
#include "ProfileToSrgb.h"
#include "Stretch.h"
#include "StretchRows.h"

namespace lorvane {

namespace {

// One output: the rows scaled to its width as they arrive, the height summed row by row when
// it shrinks, in the stored orientation; turned and sharpened at the end (as the thumbnail).
class TBoxOutput {
public:
  // Sizes are in the stored orientation. A height pass takes shrinking heights alone; for an equal
  // or greater height the narrowed rows are kept whole in FNarrow and stretched in Finish.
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

  // The height pass counts rows itself and ignores y, so rows must come top first, without gaps or
  // repeats.
  void Row(int y, const uint8_t *bgr) {
    if (!FHeightPass) {
      FWidthPass.Run(bgr, FNarrow.Row(y));
    } else if (FTargetWidth == FWidth) {
      // A row already at the target width goes straight in, sparing a copy.
      FHeightPass->Add(bgr);
    } else {
      FWidthPass.Run(bgr, FNarrowRow.data());
      FHeightPass->Add(FNarrowRow.data());
    }
  }

  // Call once, after the last row: the bitmap is moved out. Turning follows scaling because the
  // targets were set for the stored orientation.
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

// The box a request is fitted into: its own, or the picture's size when it is not enlarged.
TSize RequestBox(const TImageRequest &request, int seenWidth, int seenHeight) {
  if (request.Enlarge) return {request.Options.BoxWidth, request.Options.BoxHeight};
  // Taken side by side: a 300 x 900 picture in an 800 x 600 box gets a 300 x 600 box, so the fit
  // cannot exceed the picture.
  return {std::min(request.Options.BoxWidth, seenWidth), std::min(request.Options.BoxHeight, seenHeight)};
}

} // namespace

TSize ImageRequestSize(int seenWidth, int seenHeight, const TImageRequest &request) {
  const TSize box = RequestBox(request, seenWidth, seenHeight);
  return FitIntoBox(seenWidth, seenHeight, box.Width, box.Height);
}

TSize ImageRequestSize(TSize seen, TSize decoded, const TImageRequest &request) {
  const TSize fit = ImageRequestSize(seen.Width, seen.Height, request);
  // With 10 percent and a fit 1000 wide, a decoded width of 1000 to 1100 passes; the height must
  // pass as well. The products are 64-bit so that large sides do not overflow.
  const int64_t most = 100 + int64_t(std::max(request.KeepDecodedPercent, 0));
  const bool keep = request.KeepDecodedPercent > 0 && decoded.Width >= fit.Width &&
                    decoded.Height >= fit.Height && decoded.Width * int64_t(100) <= fit.Width * most &&
                    decoded.Height * int64_t(100) <= fit.Height * most;
  return keep ? decoded : fit;
}

namespace {

// Every output is sized from the picture as it is seen, at full size; the rows arrive at the
// decode's scale in the stored orientation.
class TImageSetSink final : public TImageRowSink {
public:
  TImageSetSink(const std::vector<TImageRequest> &requests, const TImageHeader &header)
      : FRequests(requests), FHeader(header) {}

  // Receives the decoded size as stored. An exception, such as a failed allocation, becomes false
  // because it may not leave a noexcept function.
  bool Begin(int width, int height) noexcept override {
    try {
      FOutputs.clear();
      const bool swap = SwapsSides(FHeader.Orientation);
      const TSize picture{FHeader.DisplayWidth(), FHeader.DisplayHeight()};
      // The header gives the picture as seen, so the decoded size is swapped to match and the
      // result swapped back. A decode of 2000 x 1500 at orientation 6 counts as 1500 x 2000; a
      // seen size of 600 x 800 then makes a target of 800 x 600.
      const TSize decoded = swap ? TSize{height, width} : TSize{width, height};
      for (const TImageRequest &request : FRequests) {
        const TSize seen = ImageRequestSize(picture, decoded, request);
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

  std::vector<TBitmap24> Finish() {
    std::vector<TBitmap24> images;
    for (size_t i = 0; i < FOutputs.size(); ++i)
      images.push_back(FOutputs[i]->Finish(FHeader.Orientation, FRequests[i].Options));
    return images;
  }

private:
  // Held by reference: the requests and the header must outlive the sink, and Finish reads both
  // again.
  const std::vector<TImageRequest> &FRequests;
  const TImageHeader &FHeader;
  std::vector<std::unique_ptr<TBoxOutput>> FOutputs;
};

} // namespace

int ImageSetDecodeScale(const TImageHeader &header, const std::vector<TImageRequest> &requests) {
  int scale = 1;
  // Starts from the coarsest scale offered and lowers it to the finest one needed: needs of 4 and
  // 2 give 2. Without requests the coarsest stands.
  for (const TDecodeScale &s : header.Scales)
    scale = std::max(scale, s.Scale);
  for (const TImageRequest &request : requests) {
    if (request.Options.Exact) return 1;
    // The plain fit, since a kept decoded size is known only once the scale is chosen.
    const TSize size = ImageRequestSize(header.DisplayWidth(), header.DisplayHeight(), request);
    scale = std::min(scale, CoveringDecodeScale(header, size, request.DecodeRatio));
  }
  return scale;
}

TSize ImageSetImageSize(const TImageHeader &header, const std::vector<TImageRequest> &requests,
                        size_t index) {
  // Follows the same steps as the sink's Begin, so the size foretold here is the size made. An
  // index out of range throws.
  const int scale = ImageSetDecodeScale(header, requests);
  const TSize picture{header.DisplayWidth(), header.DisplayHeight()};
  const TSize decoded{ScaledSide(picture.Width, scale), ScaledSide(picture.Height, scale)};
  return ImageRequestSize(picture, decoded, requests.at(index));
}

uint64_t ImageSetOutputBytes(const TImageHeader &header, const std::vector<TImageRequest> &requests) {
  uint64_t bytes = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    const TSize seen = ImageSetImageSize(header, requests, i);
    // Three bytes a pixel, twice: 600 x 400 counts as 1,440,000 bytes.
    bytes += 2 * 3 * uint64_t(std::max(seen.Width, 1)) * uint64_t(std::max(seen.Height, 1));
  }
  return bytes;
}

uint64_t ImageSetEncodeBytes(const TImageHeader &header, const std::vector<TImageRequest> &requests) {
  const size_t icc = ImageSetCarriedProfileBytes(header);
  uint64_t bytes = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    const TSize seen = ImageSetImageSize(header, requests, i); // the size written, kept decodes included
    const int width = std::max(seen.Width, 1), height = std::max(seen.Height, 1);
    const TImageFormat format = requests[i].Format;
    bytes += 3 * uint64_t(width) * uint64_t(height) + ImageEncodeMemory(format, width, height, icc);
    if (i == 0) bytes += ImageFileBound(format, width, height, icc);
  }
  return bytes;
}

size_t ImageSetCarriedProfileBytes(const TImageHeader &header) {
  const size_t size = header.IccProfile.size();
  return IsRgbProfile(header.IccProfile) && size <= MaxCarriedProfileBytes ? size : 0;
}

uint64_t ImageSetProfileBytes(const TImageHeader &header) {
  const uint64_t size = header.IccProfile.size();
  // A profile that is not RGB is neither carried nor converted through here, so the header's copy
  // is all that counts.
  if (!IsRgbProfile(header.IccProfile)) return size;
  return size <= MaxCarriedProfileBytes ? 2 * size : size + ProfileConversionBytes;
}

TImageSetResult MakeImageSet(TImageSource &source, const std::vector<TImageRequest> &requests,
                             int decodeThreads) {
  TImageSetResult result;
  try {
    const TImageHeader &header = source.Header();
    if (!requests.empty()) source.SetMatte(requests.front().Options.Matte);
    TImageSetSink sink(requests, header);
    if (!source.ReadRows({ImageSetDecodeScale(header, requests), decodeThreads}, sink)) {
      result.Refusal = source.Refusal();
      return result;
    }
    result.Images = sink.Finish();
    result.ImageWidth = header.DisplayWidth();
    result.ImageHeight = header.DisplayHeight();
    result.Orientation = header.Orientation;
    // A small RGB profile goes with the images; through a large one their pixels are
    // converted to sRGB, and none is carried.
    if (IsRgbProfile(header.IccProfile)) {
      if (header.IccProfile.size() <= MaxCarriedProfileBytes)
        result.IccProfile = header.IccProfile;
      else
        ConvertToSrgb(header.IccProfile, result.Images);
    }
    result.DateTaken = header.DateTaken;
    result.Camera = header.Camera;
    result.Caption = header.Caption;
    result.Ok = true;
  } catch (...) {
    result = TImageSetResult();
  }
  return result;
}

} // namespace lorvane
