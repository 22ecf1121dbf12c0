#include "WebpEncoder.h"

#include <cstring>
#include <utility>
#include <webp/encode.h>

namespace lorvane {

namespace {

// libwebp's effort, 0 (fastest) to 6 (bench/README.md, "Gallery image formats"). The
// thumbnails at libwebp's default 4: a fifth smaller than at 0 for the same look, in 2.5
// times the time; 3 is no faster, and 2, in half the time, needs as many bytes as JPEG for
// JPEG's look on the 2x. A quick image (one opened one at a time) at 0.
constexpr int WebpMethod = 4;
constexpr int QuickWebpMethod = 0;

// The RIFF header, then a chunk's name and size before its payload (padded to an even size).
constexpr size_t RiffHead = 12;
constexpr size_t ChunkHead = 8;
constexpr size_t Vp8xBytes = 10;
constexpr uint8_t Vp8xIccFlag = 0x20;

void PutLittleEndian(uint8_t *p, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    p[i] = uint8_t(value >> (8 * i));
}

// libwebp's writer appending to a vector; 0 stops the encoder when there is no memory.
int AppendBytes(const uint8_t *data, size_t size, const WebPPicture *picture) {
  auto *bytes = static_cast<std::vector<uint8_t> *>(picture->custom_ptr);
  try {
    bytes->insert(bytes->end(), data, data + size);
  } catch (...) {
    return 0;
  }
  return 1;
}

// The simple file libwebp writes ("RIFF", "WEBP", one "VP8 " chunk) in the extended layout:
// a VP8X chunk saying a profile follows, the ICCP chunk, then the same VP8 chunk.
std::vector<uint8_t> WithProfile(const std::vector<uint8_t> &simple, int width, int height,
                                 const std::vector<uint8_t> &icc) {
  if (simple.size() < RiffHead + ChunkHead || std::memcmp(simple.data() + RiffHead, "VP8 ", 4) != 0)
    return {};
  const size_t iccPadded = icc.size() + (icc.size() & 1);
  const size_t total = RiffHead + ChunkHead + Vp8xBytes + ChunkHead + iccPadded + (simple.size() - RiffHead);
  if (total - 8 > 0xFFFFFFFEu) return {};
  std::vector<uint8_t> file(total, 0);
  uint8_t *p = file.data();
  std::memcpy(p, "RIFF", 4);
  PutLittleEndian(p + 4, uint32_t(total - 8), 4);
  std::memcpy(p + 8, "WEBPVP8X", 8);
  PutLittleEndian(p + 16, uint32_t(Vp8xBytes), 4);
  p[20] = Vp8xIccFlag;
  PutLittleEndian(p + 24, uint32_t(width - 1), 3);
  PutLittleEndian(p + 27, uint32_t(height - 1), 3);
  p += RiffHead + ChunkHead + Vp8xBytes;
  std::memcpy(p, "ICCP", 4);
  PutLittleEndian(p + 4, uint32_t(icc.size()), 4);
  std::memcpy(p + ChunkHead, icc.data(), icc.size());
  p += ChunkHead + iccPadded;
  std::memcpy(p, simple.data() + RiffHead, simple.size() - RiffHead);
  return file;
}

// takePixels (when given) is called once libwebp holds its YUV copy of the bitmap.
std::vector<uint8_t> Encode(const TBitmap24 &bitmap, int quality, const std::vector<uint8_t> &icc, bool quick,
                            void (*takePixels)(void *), void *pixels) {
  if (bitmap.Empty() || bitmap.Width() > WEBP_MAX_DIMENSION || bitmap.Height() > WEBP_MAX_DIMENSION)
    return {};
  WebPConfig config;
  if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, float(quality < 0 ? 0 : quality > 100 ? 100 : quality)))
    return {};
  config.method = quick ? QuickWebpMethod : WebpMethod;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return {};
  picture.width = bitmap.Width();
  picture.height = bitmap.Height();
  std::vector<uint8_t> simple;
  bool ok = WebPPictureImportBGR(&picture, bitmap.Row(0), int(bitmap.Stride())) != 0;
  if (ok && takePixels) takePixels(pixels);
  if (ok) {
    picture.writer = AppendBytes;
    picture.custom_ptr = &simple;
    ok = WebPEncode(&config, &picture) != 0;
  }
  const int width = picture.width, height = picture.height;
  WebPPictureFree(&picture);
  if (!ok) return {};
  if (icc.empty()) {
    simple.shrink_to_fit();
    return simple;
  }
  try {
    return WithProfile(simple, width, height, icc);
  } catch (...) {
    return {};
  }
}

} // namespace

std::vector<uint8_t> EncodeWebp(const TBitmap24 &bitmap, int quality, const std::vector<uint8_t> &iccProfile,
                                bool quick) {
  return Encode(bitmap, quality, iccProfile, quick, nullptr, nullptr);
}

std::vector<uint8_t> EncodeWebp(TBitmap24 &&bitmap, int quality, const std::vector<uint8_t> &iccProfile,
                                bool quick) {
  TBitmap24 pixels = std::exchange(bitmap, TBitmap24());
  return Encode(
      pixels, quality, iccProfile, quick, [](void *p) { *static_cast<TBitmap24 *>(p) = TBitmap24(); },
      &pixels);
}

uint64_t WebpEncodeMemory(int width, int height, size_t iccBytes) {
  // The YUV 4:2:0 picture (one and a half bytes a pixel), the encoder's macroblock state and
  // its rows, the file as it grows (the vector doubles: at most twice a file, which stays
  // under three bytes a pixel) and its copy with the profile: ten bytes a pixel cover them.
  const uint64_t pixels = uint64_t(width > 0 ? width : 1) * uint64_t(height > 0 ? height : 1);
  return 10 * pixels + 2 * uint64_t(iccBytes) + (uint64_t(256) << 10);
}

} // namespace lorvane
