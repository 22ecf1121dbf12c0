#include "ImageFormat.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "ImageFolderScan.h"
#include "JpegEncoder.h"
#include "avif/AvifEncoder.h"
#include "webp/WebpEncoder.h"

namespace lorvane {

namespace {

// How far AVIF's quality scale lies below JPEG's for the same SSIM (FormatQuality).
constexpr int AvifQualityBelowJpeg = 10;

} // namespace

const char *ImageFormatExtension(TImageFormat format) {
  switch (format) {
  case TImageFormat::Webp:
    return ".webp";
  case TImageFormat::Avif:
    return ".avif";
  case TImageFormat::Jpeg:
    break;
  }
  return ".jpg";
}

const char *ImageFormatName(TImageFormat format) {
  switch (format) {
  case TImageFormat::Webp:
    return "WebP";
  case TImageFormat::Avif:
    return "AVIF";
  case TImageFormat::Jpeg:
    break;
  }
  return "JPEG";
}

std::string ImageOutputName(const std::string &sourceName, TImageFormat format) {
  if (format == TImageFormat::Jpeg &&
      (EndsWithNoCase(sourceName, ".jpg") || EndsWithNoCase(sourceName, ".jpeg")))
    return sourceName;
  return sourceName + ImageFormatExtension(format);
}

namespace {
std::atomic<bool> NoAvifEncoder{false};
} // namespace

bool CanEncodeImages(TImageFormat format) {
  return format != TImageFormat::Avif || (!NoAvifEncoder && HaveAvifEncoder());
}

void PretendNoAvifEncoder(bool pretend) { NoAvifEncoder = pretend; }

int FormatQuality(TImageFormat format, int jpegQuality) {
  const int q = std::clamp(jpegQuality, 1, 100);
  // Measured on photographs at the gallery's sizes (bench/README.md, "Gallery image
  // formats"): about the quality whose mean SSIM over the thumbnails and their 2x equals
  // JPEG's at q. WebP's scale meets JPEG's there.
  switch (format) {
  case TImageFormat::Webp:
    return q;
  case TImageFormat::Avif:
    return std::max(q - AvifQualityBelowJpeg, 1);
  case TImageFormat::Jpeg:
    break;
  }
  return q;
}

std::vector<uint8_t> EncodeImage(TImageFormat format, const TBitmap24 &bitmap, int jpegQuality,
                                 const std::vector<uint8_t> &iccProfile, TEncodeEffort effort) {
  try {
    const int quality = FormatQuality(format, jpegQuality);
    switch (format) {
    case TImageFormat::Webp:
      return EncodeWebp(bitmap, quality, iccProfile, effort == TEncodeEffort::Quick);
    case TImageFormat::Avif:
      return EncodeAvif(bitmap, quality, iccProfile);
    case TImageFormat::Jpeg:
      break;
    }
    return EncodeJpeg(bitmap, quality, iccProfile);
  } catch (...) {
    return {};
  }
}

std::vector<uint8_t> EncodeImage(TImageFormat format, TBitmap24 &&bitmap, int jpegQuality,
                                 const std::vector<uint8_t> &iccProfile, TEncodeEffort effort) {
  TBitmap24 pixels = std::exchange(bitmap, TBitmap24());
  try {
    const int quality = FormatQuality(format, jpegQuality);
    switch (format) {
    case TImageFormat::Webp:
      return EncodeWebp(std::move(pixels), quality, iccProfile, effort == TEncodeEffort::Quick);
    case TImageFormat::Avif:
      return EncodeAvif(pixels, quality, iccProfile);
    case TImageFormat::Jpeg:
      break;
    }
    return EncodeJpeg(std::move(pixels), quality, iccProfile);
  } catch (...) {
    return {};
  }
}

uint64_t ImageEncodeMemory(TImageFormat format, int width, int height, size_t iccBytes) {
  switch (format) {
  case TImageFormat::Webp:
    return WebpEncodeMemory(width, height, iccBytes);
  case TImageFormat::Avif:
    return AvifEncodeMemory(width, height, iccBytes);
  case TImageFormat::Jpeg:
    break;
  }
  return JpegEncodeMemory(width, height, iccBytes);
}

uint64_t ImageFileBound(TImageFormat, int width, int height, size_t iccBytes) {
  // A lossy file of any of the three stays under JPEG's bound of three bytes a pixel.
  return JpegFileBound(width, height, iccBytes);
}

} // namespace lorvane
