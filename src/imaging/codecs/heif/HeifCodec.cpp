#include "HeifCodec.h"

#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <malloc.h>
#include <string>
#include <vector>

#include "CodecSupport.h"
#include "ExifOrientation.h"
#include "NclxProfile.h"

namespace lorvane {

namespace {

// A HEIF file is read whole; none larger than this is read at all.
constexpr uint64_t MaxHeifFileBytes = uint64_t(1) << 30;

// libheif's plugins are loaded once for the process. Its planes and pictures are tens of
// megabytes: with the threshold fixed, each is mapped on its own and given back when freed,
// rather than kept by the arena of whichever worker decoded it, so the process stays within
// the decode budget (glibc would otherwise raise the threshold after the first such free).
void InitOnce() {
  static const bool done = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    heif_init(nullptr);
    return true;
  }();
  (void)done;
}

struct TContext {
  heif_context *Context = heif_context_alloc();
  heif_image_handle *Handle = nullptr;
  ~TContext() {
    if (Handle) heif_image_handle_release(Handle);
    heif_context_free(Context);
  }
  TContext() = default;
  TContext(const TContext &) = delete;
  TContext &operator=(const TContext &) = delete;

  bool Open(const uint8_t *data, size_t size) {
    if (!Context) return false;
    if (heif_context_read_from_memory_without_copy(Context, data, size, nullptr).code != heif_error_Ok)
      return false;
    return heif_context_get_primary_image_handle(Context, &Handle).code == heif_error_Ok && Handle;
  }
};

// The EXIF block's TIFF structure behind the offset HEIF puts before it, in APP1 form.
std::vector<uint8_t> ExifOf(const heif_image_handle *handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return {};
  const size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size < 4 || size > (64u << 20)) return {};
  std::vector<uint8_t> block(size);
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return {};
  const uint32_t offset =
      uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
  if (offset > size - 4) return {};
  const uint8_t *tiff = block.data() + 4 + offset;
  const size_t length = size - 4 - offset;
  if (length >= 6 && std::memcmp(tiff, "Exif\0\0", 6) == 0) return std::vector<uint8_t>(tiff, tiff + length);
  return ExifPayloadFromTiff(tiff, length);
}

std::vector<uint8_t> ProfileOf(const heif_image_handle *handle) {
  std::vector<uint8_t> profile;
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > (64u << 20)) return profile;
    profile.resize(size);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
      profile.clear();
    return profile;
  }
  // A colour description by numbers: sRGB's primaries (and unstated ones) need no profile.
  heif_color_profile_nclx *nclx = nullptr;
  // libheif may hand one over with an error, so it is freed whenever it came.
  const bool read = heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok;
  if (!read || !nclx) {
    heif_nclx_color_profile_free(nclx);
    return profile;
  }
  if (nclx->color_primaries != heif_color_primaries_ITU_R_BT_709_5 &&
      nclx->color_primaries != heif_color_primaries_unspecified)
    profile =
        RgbProfileFor({nclx->color_primary_red_x, nclx->color_primary_red_y, nclx->color_primary_green_x,
                       nclx->color_primary_green_y, nclx->color_primary_blue_x, nclx->color_primary_blue_y,
                       nclx->color_primary_white_x, nclx->color_primary_white_y});
  heif_nclx_color_profile_free(nclx);
  return profile;
}

class THeifSource final : public TImageSource {
public:
  THeifSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~THeifSource() override {
    if (FFile) std::fclose(FFile);
  }
  THeifSource(const THeifSource &) = delete;
  THeifSource &operator=(const THeifSource &) = delete;

  bool ReadHeader(TReadRefusal &refusal) {
    InitOnce();
    if (!ReadInputBytes(FFile, FInput, MaxHeifFileBytes, FStorage, FData, FSize)) return false;
    TContext context;
    if (!context.Open(FData, FSize)) return false;
    const int width = heif_image_handle_get_width(context.Handle);
    const int height = heif_image_handle_get_height(context.Handle);
    if (width <= 0 || height <= 0) return false;
    if (uint64_t(width) * uint64_t(height) > MaxImagePixels) {
      refusal = TReadRefusal::TooManyPixels(uint64_t(width), uint64_t(height), MaxImagePixels);
      return false;
    }
    FHeader.Width = width;
    FHeader.Height = height;
    FAlpha = heif_image_handle_has_alpha_channel(context.Handle) != 0;
    FHeader.IccProfile = ProfileOf(context.Handle);
    const std::vector<uint8_t> exif = ExifOf(context.Handle);
    if (!exif.empty()) {
      FHeader.DateTaken = ExifDateTaken(exif.data(), exif.size());
      FHeader.Camera = ExifCameraFacts(exif.data(), exif.size());
    }
    // The file; the decoded planes (three of them at most, two bytes a sample above 8 bits,
    // before the transformations and after); the 8-bit interleaved picture; the deeper
    // interleaved one a conversion to 8 bits passes through; an alpha plane.
    const int bits = std::max(heif_image_handle_get_luma_bits_per_pixel(context.Handle), 8);
    const uint64_t sample = bits > 8 ? 2 : 1, pixels = uint64_t(width) * uint64_t(height);
    uint64_t memory = FSize + FHeader.IccProfile.size() + (uint64_t(4) << 20);
    memory += pixels * 3 * sample * 2 + pixels * (FAlpha ? 4 : 3);
    if (bits > 8) memory += pixels * 8;
    if (FAlpha) memory += pixels * sample;
    FHeader.Scales.push_back({1, memory});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    const int scale = request.Scale;
    if (scale != 1) return false;
    TContext context;
    if (!context.Open(FData, FSize)) return false;
    heif_context_set_max_decoding_threads(context.Context, request.Threads > 1 ? request.Threads : 0);
    heif_decoding_options *options = heif_decoding_options_alloc();
    options->convert_hdr_to_8bit = 1;
    heif_image *image = nullptr;
    const heif_error error =
        heif_decode_image(context.Handle, &image, heif_colorspace_RGB,
                          FAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
    heif_decoding_options_free(options);
    if (error.code != heif_error_Ok || !image) return false;
    const bool ok = Deliver(image, sink);
    heif_image_release(image);
    return ok;
  }

private:
  bool Deliver(const heif_image *image, TImageRowSink &sink) const {
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    if (!plane || width != FHeader.Width || height != FHeader.Height ||
        heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) != 8)
      return false;
    std::vector<uint8_t> bgr;
    try {
      bgr.resize(size_t(width) * 3);
    } catch (...) {
      return false;
    }
    if (!sink.Begin(width, height)) return false;
    for (int y = 0; y < height; ++y) {
      SamplesToBgr(plane + size_t(y) * size_t(stride), FAlpha ? 4 : 3, bgr.data(), width, FMatte);
      if (!sink.Row(y, bgr.data())) return false;
    }
    return true;
  }

  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  std::vector<uint8_t> FStorage; // the file's bytes
  const uint8_t *FData = nullptr;
  size_t FSize = 0;
  bool FAlpha = false;
};

// An ISO base media file whose major brand is one of brands.
template <size_t N> bool HasBrand(const uint8_t *head, size_t size, const char *const (&brands)[N]) {
  if (size < 12 || std::memcmp(head + 4, "ftyp", 4) != 0) return false;
  for (const char *brand : brands)
    if (std::memcmp(head + 8, brand, 4) == 0) return true;
  return false;
}

bool SniffHeif(const uint8_t *head, size_t size) {
  static const char *const brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
  return HasBrand(head, size, brands);
}

bool SniffAvif(const uint8_t *head, size_t size) {
  static const char *const brands[] = {"avif", "avis"};
  return HasBrand(head, size, brands);
}

std::unique_ptr<TImageSource> Open(FILE *file, const TImageInput &input, TReadRefusal &refusal) {
  auto source = std::make_unique<THeifSource>(file, input);
  if (!source->ReadHeader(refusal)) return nullptr;
  return source;
}

std::string Version() { return std::string("libheif ") + heif_get_version(); }

constexpr const char *HeifExtensions[] = {".heic", ".heif", ".hif"};
constexpr const char *AvifExtensions[] = {".avif"};
constexpr int Scales[] = {1};

} // namespace

// Browsers show AVIF, but HEIC only in one of them.
const TCodec HeifCodec = {"heif", SniffHeif, HeifExtensions, Scales, Open, false, Version};
const TCodec AvifCodec = {"avif", SniffAvif, AvifExtensions, Scales, Open, true, Version};

} // namespace lorvane
