#include "PngCodec.h"

#include <csetjmp>
#include <cstring>
#include <png.h>
#include <string>
#include <vector>

#include "CodecSupport.h"
#include "ExifOrientation.h"

namespace lorvane {

namespace {

// No chunk libpng keeps (a profile, an EXIF block, text) may be larger than this.
constexpr png_alloc_size_t MaxChunkBytes = 16u << 20;

struct TPngReader {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  // Bytes in memory: where the next read starts.
  const uint8_t *Data = nullptr;
  size_t Size = 0;
  size_t Offset = 0;

  ~TPngReader() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto *reader = static_cast<TPngReader *>(png_get_io_ptr(png));
  if (length > reader->Size - reader->Offset) png_error(png, "read past end");
  std::memcpy(out, reader->Data + reader->Offset, length);
  reader->Offset += length;
}

// Sets up libpng on the input; false when it cannot.
bool Start(TPngReader &reader, FILE *file, const TImageInput &input) {
  reader.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!reader.Png) return false;
  reader.Info = png_create_info_struct(reader.Png);
  if (!reader.Info) return false;
  png_set_user_limits(reader.Png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_chunk_malloc_max(reader.Png, MaxChunkBytes);
  if (file) {
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    png_init_io(reader.Png, file);
  } else {
    reader.Data = input.Data;
    reader.Size = input.Size;
    png_set_read_fn(reader.Png, &reader, ReadFromMemory);
  }
  return true;
}

// Asks libpng for 8-bit samples: grey, grey + alpha, RGB or RGBA; the channel count.
int RequestEightBits(png_structp png, png_infop info) {
  png_set_expand(png); // palette to RGB, low grey depths to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  png_read_update_info(png, info);
  return png_get_channels(png, info);
}

class TPngSource final : public TImageSource {
public:
  TPngSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~TPngSource() override {
    if (FFile) std::fclose(FFile);
  }
  TPngSource(const TPngSource &) = delete;
  TPngSource &operator=(const TPngSource &) = delete;

  bool ReadHeader(TReadRefusal &refusal) {
    TPngReader reader;
    if (!Start(reader, FFile, FInput)) return false;
    if (setjmp(png_jmpbuf(reader.Png))) return false;
    png_read_info(reader.Png, reader.Info);
    const png_uint_32 width = png_get_image_width(reader.Png, reader.Info);
    const png_uint_32 height = png_get_image_height(reader.Png, reader.Info);
    if (width == 0 || height == 0) return false;
    if (uint64_t(width) * height > MaxImagePixels) {
      refusal = TReadRefusal::TooManyPixels(width, height, MaxImagePixels);
      return false;
    }
    FHeader.Width = int(width);
    FHeader.Height = int(height);
    FInterlaced = png_get_interlace_type(reader.Png, reader.Info) != PNG_INTERLACE_NONE;
    TakeProfile(reader);
    TakeExif(reader);
    // Rows arrive one at a time; an interlaced picture is held whole (four bytes a pixel)
    // until its last pass. The file's own chunks (a profile, EXIF) are held besides.
    const uint64_t row = uint64_t(width) * 8;
    uint64_t memory = row * 4 + (uint64_t(1) << 20) + FHeader.IccProfile.size();
    if (FInterlaced) memory += uint64_t(width) * height * 4;
    FHeader.Scales.push_back({1, memory});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    const int scale = request.Scale;
    if (scale != 1) return false;
    TPngReader reader;
    if (!Start(reader, FFile, FInput)) return false;
    std::vector<uint8_t> samples, bgr, whole;
    if (setjmp(png_jmpbuf(reader.Png))) return false;
    png_read_info(reader.Png, reader.Info);
    if (int(png_get_image_width(reader.Png, reader.Info)) != FHeader.Width ||
        int(png_get_image_height(reader.Png, reader.Info)) != FHeader.Height)
      return false;
    const int passes = png_set_interlace_handling(reader.Png);
    const int channels = RequestEightBits(reader.Png, reader.Info);
    const size_t rowBytes = png_get_rowbytes(reader.Png, reader.Info);
    if (rowBytes != size_t(FHeader.Width) * size_t(channels)) return false;
    try {
      bgr.resize(size_t(FHeader.Width) * 3);
      if (passes > 1)
        whole.resize(rowBytes * size_t(FHeader.Height));
      else
        samples.resize(rowBytes);
    } catch (...) {
      return false;
    }
    if (!sink.Begin(FHeader.Width, FHeader.Height)) return false;
    if (passes > 1) {
      // Every pass adds pixels to the rows already read.
      for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < FHeader.Height; ++y)
          png_read_row(reader.Png, whole.data() + rowBytes * size_t(y), nullptr);
      for (int y = 0; y < FHeader.Height; ++y) {
        SamplesToBgr(whole.data() + rowBytes * size_t(y), channels, bgr.data(), FHeader.Width, FMatte);
        if (!sink.Row(y, bgr.data())) return false;
      }
    } else {
      for (int y = 0; y < FHeader.Height; ++y) {
        png_read_row(reader.Png, samples.data(), nullptr);
        SamplesToBgr(samples.data(), channels, bgr.data(), FHeader.Width, FMatte);
        if (!sink.Row(y, bgr.data())) return false;
      }
    }
    // The rest of the data is checked too, so a file cut short is refused as it is with JPEG.
    png_read_end(reader.Png, nullptr);
    return true;
  }

private:
  void TakeProfile(TPngReader &reader) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(reader.Png, reader.Info, &name, &compression, &profile, &length) && profile &&
        length > 0)
      FHeader.IccProfile.assign(profile, profile + length);
  }

  void TakeExif(TPngReader &reader) {
    png_bytep exif = nullptr;
    png_uint_32 length = 0;
    if (!png_get_eXIf_1(reader.Png, reader.Info, &length, &exif) || !exif || length == 0) return;
    const std::vector<uint8_t> payload = ExifPayloadFromTiff(exif, length);
    FHeader.Orientation = ExifOrientation(payload.data(), payload.size());
    FHeader.DateTaken = ExifDateTaken(payload.data(), payload.size());
    FHeader.Camera = ExifCameraFacts(payload.data(), payload.size());
  }

  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  bool FInterlaced = false;
};

bool Sniff(const uint8_t *head, size_t size) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(head, signature, 8) == 0;
}

std::unique_ptr<TImageSource> Open(FILE *file, const TImageInput &input, TReadRefusal &refusal) {
  auto source = std::make_unique<TPngSource>(file, input);
  if (!source->ReadHeader(refusal)) return nullptr;
  return source;
}

std::string Version() { return std::string("libpng ") + png_get_libpng_ver(nullptr); }

constexpr const char *Extensions[] = {".png"};
constexpr int Scales[] = {1};

} // namespace

const TCodec PngCodec = {"png", Sniff, Extensions, Scales, Open, true, Version};

} // namespace lorvane
