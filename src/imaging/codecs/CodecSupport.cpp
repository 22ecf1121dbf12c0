/*
 * Gives codecs their input as one block of bytes and converts what they decode to blue, green, red
 * rows. ReadInputBytes either points data at the caller's memory or fills storage from the file,
 * so whichever holds the bytes must outlive every use of data.
 */
#include "CodecSupport.h"

#include <cstring>

namespace lorvane {

bool ReadInputBytes(FILE *file, const TImageInput &input, uint64_t maxBytes, std::vector<uint8_t> &storage,
                    const uint8_t *&data, size_t &size) {
  if (!file) {
    if (!input.Data || input.Size == 0 || input.Size > maxBytes) return false;
    data = input.Data;
    size = input.Size;
    return true;
  }
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file);
  // An empty file and a failed ftell, which gives -1, are both refused before the cast to
  // unsigned.
  if (length <= 0 || uint64_t(length) > maxBytes || std::fseek(file, 0, SEEK_SET) != 0) return false;
  try {
    storage.resize(size_t(length));
  } catch (...) {
    return false;
  }
  if (std::fread(storage.data(), 1, storage.size(), file) != storage.size()) return false;
  data = storage.data();
  size = storage.size();
  return true;
}

namespace {

// c over the matte with coverage a, rounded: (c a + m (255 - a)) / 255.
inline uint8_t Over(unsigned c, unsigned m, unsigned a) {
  // Divides by 255 with shifts, rounding to nearest: c 200, m 255, a 128 gives v 58113, then
  // (58113 + 227) >> 8 = 227.
  const unsigned v = c * a + m * (255 - a) + 128;
  return uint8_t((v + (v >> 8)) >> 8);
}

} // namespace

void SamplesToBgr(const uint8_t *in, int channels, uint8_t *bgr, int width, uint32_t matte) noexcept {
  const unsigned mr = (matte >> 16) & 0xFF, mg = (matte >> 8) & 0xFF, mb = matte & 0xFF;
  switch (channels) {
  case 1:
    for (int x = 0; x < width; ++x, bgr += 3)
      bgr[0] = bgr[1] = bgr[2] = in[x];
    break;
  case 2:
    for (int x = 0; x < width; ++x, in += 2, bgr += 3) {
      bgr[0] = Over(in[0], mb, in[1]);
      bgr[1] = Over(in[0], mg, in[1]);
      bgr[2] = Over(in[0], mr, in[1]);
    }
    break;
  case 3:
    for (int x = 0; x < width; ++x, in += 3, bgr += 3) {
      bgr[0] = in[2];
      bgr[1] = in[1];
      bgr[2] = in[0];
    }
    break;
  // Any other count is read as four samples a pixel, so in must hold 4 x width bytes.
  default:
    for (int x = 0; x < width; ++x, in += 4, bgr += 3) {
      bgr[0] = Over(in[2], mb, in[3]);
      bgr[1] = Over(in[1], mg, in[3]);
      bgr[2] = Over(in[0], mr, in[3]);
    }
    break;
  }
}

std::vector<uint8_t> ExifPayloadFromTiff(const uint8_t *tiff, size_t size) {
  std::vector<uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), tiff, tiff + size);
  return payload;
}

} // namespace lorvane
