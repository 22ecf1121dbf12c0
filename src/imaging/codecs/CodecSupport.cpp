#include "CodecSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace lorvane {

TInputReader::TInputReader(FILE *file, const TImageInput &input)
    : FFile(file), FData(file ? nullptr : input.Data) {
  if (!file) {
    FSize = FData ? input.Size : 0;
    return;
  }
  struct stat st;
  if (::fstat(fileno(file), &st) == 0 && st.st_size > 0) FSize = uint64_t(st.st_size);
  FSeekPending = true;
}

void TInputReader::Seek(uint64_t offset) {
  if (FFile && offset != FPosition) FSeekPending = true;
  FPosition = offset;
}

size_t TInputReader::Read(void *out, size_t size) {
  if (!FFile) {
    const size_t got = FPosition >= FSize ? 0 : size_t(std::min<uint64_t>(size, FSize - FPosition));
    if (got > 0) std::memcpy(out, FData + FPosition, got);
    FPosition += got;
    return got;
  }
  if (FSeekPending) {
    if (FPosition > uint64_t(INT64_MAX) || fseeko(FFile, off_t(FPosition), SEEK_SET) != 0) {
      FError = errno ? errno : EIO;
      return 0;
    }
    FSeekPending = false;
  }
  errno = 0;
  const size_t got = std::fread(out, 1, size, FFile);
  if (got < size && std::ferror(FFile)) FError = errno ? errno : EIO;
  FPosition += got;
  return got;
}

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
