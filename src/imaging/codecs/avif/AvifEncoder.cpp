#include "AvifEncoder.h"

#include <cstring>
#include <libheif/heif.h>

namespace lorvane {

namespace {

// libaom's speed, 0 (slowest) to 9; its cost is in bench/README.md.
constexpr int AvifSpeed = 8;

void InitOnce() {
  static const bool done = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)done;
}

// heif_context_write's writer appending to a vector.
heif_error AppendBytes(heif_context *, const void *data, size_t size, void *userdata) {
  auto *bytes = static_cast<std::vector<uint8_t> *>(userdata);
  try {
    const auto *from = static_cast<const uint8_t *>(data);
    bytes->assign(from, from + size);
  } catch (...) {
    return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "no memory for the file"};
  }
  return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

struct THeifObjects {
  heif_context *Context = nullptr;
  heif_encoder *Encoder = nullptr;
  heif_image *Image = nullptr;
  heif_image_handle *Handle = nullptr;
  ~THeifObjects() {
    if (Handle) heif_image_handle_release(Handle);
    if (Image) heif_image_release(Image);
    if (Encoder) heif_encoder_release(Encoder);
    if (Context) heif_context_free(Context);
  }
};

bool Ok(const heif_error &error) { return error.code == heif_error_Ok; }

} // namespace

bool HaveAvifEncoder() {
  InitOnce();
  static const bool have = heif_have_encoder_for_format(heif_compression_AV1) != 0;
  return have;
}

std::vector<uint8_t> EncodeAvif(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile) {
  if (bitmap.Empty() || !HaveAvifEncoder()) return {};
  try {
    THeifObjects heif;
    heif.Context = heif_context_alloc();
    if (!heif.Context ||
        !Ok(heif_context_get_encoder_for_format(heif.Context, heif_compression_AV1, &heif.Encoder)))
      return {};
    heif_encoder_set_lossy_quality(heif.Encoder, quality < 0 ? 0 : quality > 100 ? 100 : quality);
    // Parameters an encoder does not know are left at its own defaults.
    heif_encoder_set_parameter_integer(heif.Encoder, "speed", AvifSpeed);
    heif_encoder_set_parameter_string(heif.Encoder, "chroma", "420");
    // The run's workers are its threads (--jobs): libaom starts none of its own.
    heif_encoder_set_parameter_integer(heif.Encoder, "threads", 1);
    const int width = bitmap.Width(), height = bitmap.Height();
    if (!Ok(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                              &heif.Image)) ||
        !Ok(heif_image_add_plane(heif.Image, heif_channel_interleaved, width, height, 8)))
      return {};
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(heif.Image, heif_channel_interleaved, &stride);
    if (!plane) return {};
    for (int y = 0; y < height; ++y) {
      const uint8_t *from = bitmap.Row(y);
      uint8_t *to = plane + size_t(y) * size_t(stride);
      for (int x = 0; x < width; ++x, from += 3, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
      }
    }
    if (!iccProfile.empty() &&
        !Ok(heif_image_set_raw_color_profile(heif.Image, "prof", iccProfile.data(), iccProfile.size())))
      return {};
    if (!Ok(heif_context_encode_image(heif.Context, heif.Image, heif.Encoder, nullptr, &heif.Handle)))
      return {};
    std::vector<uint8_t> file;
    heif_writer writer{1, AppendBytes};
    if (!Ok(heif_context_write(heif.Context, &writer, &file))) return {};
    return file;
  } catch (...) {
    return {};
  }
}

uint64_t AvifEncodeMemory(int width, int height, size_t iccBytes) {
  // libheif's RGB image and its YUV copy, libaom's frame buffers, its lookahead and
  // reconstruction at one frame, and the file: twenty bytes a pixel and 16 MiB for the
  // encoder's own tables cover them.
  const uint64_t pixels = uint64_t(width > 0 ? width : 1) * uint64_t(height > 0 ? height : 1);
  return 20 * pixels + 2 * uint64_t(iccBytes) + (uint64_t(16) << 20);
}

} // namespace lorvane
