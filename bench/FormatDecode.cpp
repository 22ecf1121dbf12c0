// The floor of the formats bench: each file given decoded by its own library alone, as a
// plain program would (libheif to 8-bit interleaved RGB, libpng to 8-bit rows, libwebp to
// RGB), nothing scaled, nothing written.
#include <cstdio>
#include <cstring>
#include <libheif/heif.h>
#include <png.h>
#include <string>
#include <vector>
#include <webp/decode.h>

namespace {

// A path that cannot be opened gives an empty vector, just as an empty file does, so the decoder
// that gets the bytes has to report the failure.
std::vector<uint8_t> ReadAll(const char *path) {
  std::vector<uint8_t> bytes;
  if (FILE *file = std::fopen(path, "rb")) {
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
      bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
  }
  return bytes;
}

// The context reads straight from bytes instead of copying them, so the vector must stay alive and
// unchanged until heif_context_free.
bool DecodeHeif(const std::vector<uint8_t> &bytes, int threads) {
  heif_context *context = heif_context_alloc();
  heif_context_set_max_decoding_threads(context, threads);
  heif_image_handle *handle = nullptr;
  heif_image *image = nullptr;
  // The chain stops at the first failing step and leaves the later pointers null, which is why
  // each release below is guarded.
  bool ok =
      heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr).code ==
          heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
          heif_error_Ok;
  if (image) heif_image_release(image);
  if (handle) heif_image_handle_release(handle);
  heif_context_free(context);
  return ok;
}

bool DecodePng(const char *path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // The format has to be set before PNG_IMAGE_SIZE, which computes from it: at three bytes per
  // pixel a 100 x 50 picture needs 15000 bytes. The row stride of 0 passed below means tightly
  // packed rows, matching that size.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool DecodeWebp(const std::vector<uint8_t> &bytes) {
  int width = 0, height = 0;
  uint8_t *rgb = WebPDecodeRGB(bytes.data(), bytes.size(), &width, &height);
  WebPFree(rgb);
  return rgb != nullptr;
}

} // namespace

// Usage: format_decode [--threads N] FILE...   (N: libheif's tile threads, 0 the caller's)
int main(int argc, char **argv) {
  int threads = 0, status = 0;
  heif_init(nullptr);
  for (int i = 1; i < argc; ++i) {
    // The count applies to the files named after it. As the last argument, with no value
    // following, it is taken for a file name.
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
      continue;
    }
    const std::string path = argv[i];
    // Without a dot, npos + 1 wraps to 0 and ext is the whole path. Whatever is not exactly png or
    // webp goes to libheif.
    const std::string ext = path.substr(path.find_last_of('.') + 1);
    bool ok;
    if (ext == "png")
      ok = DecodePng(argv[i]);
    else if (ext == "webp")
      ok = DecodeWebp(ReadAll(argv[i]));
    else
      ok = DecodeHeif(ReadAll(argv[i]), threads);
    // A failed file does not end the run: the rest are still decoded, and the exit status stays 1.
    if (!ok) {
      std::fprintf(stderr, "format_decode: %s not decoded\n", argv[i]);
      status = 1;
    }
  }
  heif_deinit();
  return status;
}
