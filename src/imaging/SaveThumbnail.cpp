/*
 * Encodes thumbnails as JPEG and saves them, turning exceptions into an empty result or a silent
 * return.
 */
#include "JpegEncoder.h"
#include "ReplaceFile.h"
#include "Thumbnail.h"

#include <utility>

namespace lorvane {

std::vector<uint8_t> EncodeThumbnail(const TBitmap24 &bitmap, int quality,
                                     const std::vector<uint8_t> &iccProfile) {
  try {
    return EncodeJpeg(bitmap, quality, iccProfile);
  } catch (...) {
    return {};
  }
}

std::vector<uint8_t> EncodeThumbnail(TBitmap24 &&bitmap, int quality,
                                     const std::vector<uint8_t> &iccProfile) {
  try {
    return EncodeJpeg(std::move(bitmap), quality, iccProfile);
  } catch (...) {
    // Leaves the caller's bitmap empty after a throw, whether or not the encoder had already taken
    // its pixels.
    bitmap = TBitmap24();
    return {};
  }
}

void SaveThumbnail(const TBitmap24 &bitmap, const std::string &path, int quality) {
  try {
    const std::vector<uint8_t> bytes = EncodeThumbnail(bitmap, quality);
    // Empty bytes mean the encoding failed; writing them would replace an existing thumbnail with
    // an empty file.
    if (!bytes.empty()) WriteFileReplacing(path, bytes);
  } catch (...) {
    // A thumbnail that cannot be written is simply absent.
  }
}

} // namespace lorvane
