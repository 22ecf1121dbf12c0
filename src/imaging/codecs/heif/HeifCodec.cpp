#include "HeifCodec.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <libheif/heif.h>
#include <string>
#include <vector>

#include "CodecSupport.h"
#include "EmbeddedCaption.h"
#include "ExifOrientation.h"
#include "HeifBounds.h"
#include "HeifBoxes.h"
#include "NclxProfile.h"

namespace lorvane {

namespace {

// An EXIF block larger than this is left unread (a JPEG's holds 64 KiB at most).
constexpr uint64_t MaxExifBytes = uint64_t(4) << 20;

// libheif's plugins are loaded once for the process.
void InitOnce() {
  static const bool done = [] {
    heif_init(nullptr);
    return true;
  }();
  (void)done;
}

// libheif reads the input through this reader, never as a whole. libheif 1.15 reads a
// grid's tiles from its decoding threads at once, each a seek and reads after it, so every
// thread has its own position (and a small window of the bytes near it, for the parse's
// reads of a few bytes each).
class THeifStream {
public:
  explicit THeifStream(const THeifBytes &bytes) : FBytes(bytes), FId(++Streams) {}

  static const heif_reader Reader;

private:
  static constexpr size_t WindowBytes = 16384;
  struct TCursor {
    uint64_t Stream = 0;
    uint64_t Position = 0;
    uint64_t WindowStart = 0;
    size_t WindowSize = 0;
    uint8_t Window[WindowBytes];
  };

  TCursor &Cursor() const {
    thread_local TCursor cursor;
    if (cursor.Stream != FId) {
      cursor.Stream = FId;
      cursor.Position = 0;
      cursor.WindowSize = 0;
    }
    return cursor;
  }

  static THeifStream &Of(void *data) { return *static_cast<THeifStream *>(data); }

  static int64_t Position(void *data) { return int64_t(Of(data).Cursor().Position); }

  static int Read(void *out, size_t size, void *data) {
    const THeifStream &stream = Of(data);
    TCursor &cursor = stream.Cursor();
    const uint64_t at = cursor.Position;
    if (size == 0) return 0;
    if (at >= cursor.WindowStart && size <= cursor.WindowSize &&
        at - cursor.WindowStart <= cursor.WindowSize - size) {
      std::memcpy(out, cursor.Window + (at - cursor.WindowStart), size);
    } else if (size >= WindowBytes) {
      if (!stream.FBytes.Read(at, out, size)) return -1;
    } else {
      const size_t fill =
          size_t(std::min<uint64_t>(WindowBytes, stream.FBytes.Size() - std::min(at, stream.FBytes.Size())));
      if (fill < size || !stream.FBytes.Read(at, cursor.Window, fill)) return -1;
      cursor.WindowStart = at;
      cursor.WindowSize = fill;
      std::memcpy(out, cursor.Window, size);
    }
    cursor.Position = at + size;
    return 0;
  }

  static int Seek(int64_t position, void *data) {
    if (position < 0 || uint64_t(position) > Of(data).FBytes.Size()) return -1;
    Of(data).Cursor().Position = uint64_t(position);
    return 0;
  }

  static heif_reader_grow_status WaitForFileSize(int64_t size, void *data) {
    return size >= 0 && uint64_t(size) <= Of(data).FBytes.Size() ? heif_reader_grow_status_size_reached
                                                                 : heif_reader_grow_status_size_beyond_eof;
  }

  const THeifBytes &FBytes;
  const uint64_t FId;
  static std::atomic<uint64_t> Streams;
};

std::atomic<uint64_t> THeifStream::Streams{0};
const heif_reader THeifStream::Reader = {1, Position, Read, Seek, WaitForFileSize};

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
};

// The EXIF block's TIFF structure behind the offset HEIF puts before it, in APP1 form.
std::vector<uint8_t> ExifOf(const std::vector<uint8_t> &block) {
  const size_t size = block.size();
  if (size < 4) return {};
  const uint32_t offset =
      uint32_t(block[0]) << 24 | uint32_t(block[1]) << 16 | uint32_t(block[2]) << 8 | block[3];
  if (offset > size - 4) return {};
  const uint8_t *tiff = block.data() + 4 + offset;
  const size_t length = size - 4 - offset;
  if (length >= 6 && std::memcmp(tiff, "Exif\0\0", 6) == 0) return std::vector<uint8_t>(tiff, tiff + length);
  return ExifPayloadFromTiff(tiff, length);
}

// The ICC profile, or one made from an nclx colour description with other primaries than
// sRGB's (unstated ones need none either).
std::vector<uint8_t> ProfileOf(const THeifPlan &plan) {
  if (!plan.IccProfile.empty()) return plan.IccProfile;
  TChromaticities chromaticities;
  if (!plan.HasNclx || plan.NclxPrimaries == 1 || !ChromaticitiesOf(plan.NclxPrimaries, chromaticities))
    return {};
  return RgbProfileFor(chromaticities);
}

// Brands whose files libheif reads: one of them must be among the compatible brands.
bool HasStillBrand(const THeifFile &file) {
  for (const uint32_t brand : {FourCc("heic"), FourCc("heix"), FourCc("mif1"), FourCc("avif")})
    if (std::find(file.CompatibleBrands.begin(), file.CompatibleBrands.end(), brand) !=
        file.CompatibleBrands.end())
      return true;
  return false;
}

// The decoded picture's rows to the sink, when it has the size expected; false with why
// when it has not, false without when the sink stopped.
bool DeliverRows(const heif_image *image, bool alpha, int wantWidth, int wantHeight, uint32_t matte,
                 TImageRowSink &sink, TReadRefusal &refusal) {
  const int width = heif_image_get_width(image, heif_channel_interleaved);
  const int height = heif_image_get_height(image, heif_channel_interleaved);
  int stride = 0;
  const uint8_t *plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  if (!plane || width != wantWidth || height != wantHeight ||
      heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) != 8) {
    refusal = TReadRefusal::Damaged("decoded " + std::to_string(width) + " x " + std::to_string(height));
    return false;
  }
  std::vector<uint8_t> bgr;
  try {
    bgr.resize(size_t(width) * 3);
  } catch (...) {
    return false;
  }
  if (!sink.Begin(width, height)) return false;
  for (int y = 0; y < height; ++y) {
    SamplesToBgr(plane + size_t(y) * size_t(stride), alpha ? 4 : 3, bgr.data(), width, matte);
    if (!sink.Row(y, bgr.data())) return false;
  }
  return true;
}

// Decodes the image of a handle as 8-bit RGB(A) and hands its rows on.
bool DecodeHandle(heif_image_handle *handle, int width, int height, uint32_t matte, TImageRowSink &sink,
                  TReadRefusal &refusal) {
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  heif_decoding_options *options = heif_decoding_options_alloc();
  options->convert_hdr_to_8bit = 1;
  heif_image *image = nullptr;
  const heif_error error =
      heif_decode_image(handle, &image, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options);
  heif_decoding_options_free(options);
  if (error.code != heif_error_Ok || !image) {
    if (image) heif_image_release(image);
    refusal = TReadRefusal::Damaged(error.message);
    return false;
  }
  const bool ok = DeliverRows(image, alpha, width, height, matte, sink, refusal);
  heif_image_release(image);
  return ok;
}

// The largest thumbnail image of the primary one, read by libheif from the file's bytes,
// which the source it came from keeps. It is no larger than the primary image on either
// side (or it is none), so it is decoded within that image's limits.
class THeifThumbnailSource final : public TImageSource {
public:
  bool Open(const THeifBytes &bytes, int largestWidth, int largestHeight) {
    InitOnce();
    if (!FContext.Context) return false;
    heif_context_set_maximum_image_size_limit(FContext.Context, std::max(largestWidth, largestHeight) + 1);
    FStream = std::make_unique<THeifStream>(bytes);
    heif_image_handle *primary = nullptr;
    if (heif_context_read_from_reader(FContext.Context, &THeifStream::Reader, FStream.get(), nullptr).code !=
            heif_error_Ok ||
        heif_context_get_primary_image_handle(FContext.Context, &primary).code != heif_error_Ok || !primary)
      return false;
    heif_item_id ids[8];
    const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, int(std::size(ids)));
    for (int i = 0; i < count; ++i) {
      heif_image_handle *thumbnail = nullptr;
      if (heif_image_handle_get_thumbnail(primary, ids[i], &thumbnail).code != heif_error_Ok || !thumbnail)
        continue;
      const int width = heif_image_handle_get_width(thumbnail);
      const int height = heif_image_handle_get_height(thumbnail);
      if (width > 0 && height > 0 && width <= largestWidth && height <= largestHeight &&
          int64_t(width) * height > int64_t(FHeader.Width) * FHeader.Height) {
        if (FContext.Handle) heif_image_handle_release(FContext.Handle);
        FContext.Handle = thumbnail;
        FHeader.Width = width;
        FHeader.Height = height;
      } else {
        heif_image_handle_release(thumbnail);
      }
    }
    heif_image_handle_release(primary);
    if (!FContext.Handle) return false;
    FHeader.Scales.push_back({1, uint64_t(FHeader.Width) * uint64_t(FHeader.Height) * 8});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = TReadRefusal();
    if (request.Scale != 1 || !FContext.Handle) return false;
    TReadRefusal refusal;
    if (DecodeHandle(FContext.Handle, FHeader.Width, FHeader.Height, FMatte, sink, refusal)) return true;
    return refusal ? Refuse(std::move(refusal)) : false;
  }

private:
  TContext FContext;
  std::unique_ptr<THeifStream> FStream;
};

class THeifSource final : public TImageSource {
public:
  THeifSource(FILE *file, const TImageInput &input)
      : FFile(file), FBytes(file ? THeifBytes::OfFile(file) : THeifBytes::OfMemory(input.Data, input.Size)) {}
  ~THeifSource() override {
    if (FFile) std::fclose(FFile);
  }
  THeifSource(const THeifSource &) = delete;
  THeifSource &operator=(const THeifSource &) = delete;

  // From the boxes alone: libheif sees the file only in ReadRows, within the budget held.
  bool ReadHeader(TReadRefusal &refusal) {
    if (FBytes.Size() == 0) return false;
    THeifFile file;
    std::string word;
    if (!ReadHeifBoxes(FBytes, file, word)) {
      refusal = TReadRefusal::Damaged(word);
      return false;
    }
    // An image sequence's frames are a track of the movie box; a still is an item of meta.
    if (!file.HasMeta || !file.HasPrimary || !HasStillBrand(file)) {
      refusal = file.HasMovie ? TReadRefusal::NoStill("an image sequence")
                              : TReadRefusal::Damaged(!file.HasMeta      ? "no meta box"
                                                      : !file.HasPrimary ? "no primary image"
                                                                         : "no brand of a still image");
      return false;
    }
    if (!PlanHeifDecode(FBytes, file, FPlan, refusal)) return false;
    if (uint64_t(FPlan.Width) * uint64_t(FPlan.Height) > MaxImagePixels) {
      refusal = TReadRefusal::TooManyPixels(uint64_t(FPlan.Width), uint64_t(FPlan.Height), MaxImagePixels);
      return false;
    }
    FHeader.Width = FPlan.Width;
    FHeader.Height = FPlan.Height;
    FHeader.IccProfile = ProfileOf(FPlan);
    std::vector<uint8_t> block, exif, xmp;
    if (const THeifItem *item = file.Item(FPlan.ExifItem);
        item && ReadItemData(FBytes, file, *item, MaxExifBytes, block)) {
      exif = ExifOf(block);
      if (!exif.empty()) {
        FHeader.DateTaken = ExifDateTaken(exif.data(), exif.size());
        FHeader.DateOffset = ExifDateOffset(exif.data(), exif.size());
        FHeader.Camera = ExifCameraFacts(exif.data(), exif.size());
        FHeader.ContentIdentifier = ExifAppleContentIdentifier(exif.data(), exif.size());
      }
    }
    if (const THeifItem *item = file.Item(FPlan.XmpItem);
        !item || !ReadItemData(FBytes, file, *item, MaxKeptXmpBytes, xmp))
      xmp.clear();
    FHeader.Caption = EmbeddedCaption({xmp, {}, exif});
    FThreads = FPlan.TileThreads();
    FHeader.Scales.push_back({1, FPlan.MemoryFor(FThreads) + FHeader.IccProfile.size()});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = TReadRefusal();
    if (request.Scale != 1) return false;
    InitOnce();
    TContext context;
    if (!context.Context) return false;
    // A second wall behind the plan: libheif refuses an ispe above its limit and a grid of
    // the limit or more on a side.
    heif_context_set_maximum_image_size_limit(context.Context,
                                              int(std::min<uint64_t>(FPlan.LargestSide + 1, INT32_MAX)));
    THeifStream stream(FBytes);
    heif_error error = heif_context_read_from_reader(context.Context, &THeifStream::Reader, &stream, nullptr);
    if (error.code == heif_error_Ok)
      error = heif_context_get_primary_image_handle(context.Context, &context.Handle);
    if (error.code != heif_error_Ok || !context.Handle) return Refuse(TReadRefusal::Damaged(error.message));
    const int width = heif_image_handle_get_width(context.Handle);
    const int height = heif_image_handle_get_height(context.Handle);
    if (width != FHeader.Width || height != FHeader.Height)
      return Refuse(
          TReadRefusal::Damaged("libheif sees " + std::to_string(width) + " x " + std::to_string(height)));
    const int threads = std::min(request.Threads, FThreads);
    heif_context_set_max_decoding_threads(context.Context, threads > 1 ? threads : 0);
    TReadRefusal refusal;
    if (DecodeHandle(context.Handle, FHeader.Width, FHeader.Height, FMatte, sink, refusal)) return true;
    return refusal ? Refuse(std::move(refusal)) : false;
  }

  std::unique_ptr<TImageSource> OpenEmbeddedThumbnail() override;

private:
  FILE *const FFile; // null for bytes in memory
  const THeifBytes FBytes;
  THeifPlan FPlan;
  int FThreads = 1;
};

// The brands of an ISO base media file within the leading bytes given: its major brand and
// as many compatible ones as they hold.
std::unique_ptr<TImageSource> THeifSource::OpenEmbeddedThumbnail() {
  auto thumbnail = std::make_unique<THeifThumbnailSource>();
  if (!thumbnail->Open(FBytes, FHeader.Width, FHeader.Height)) return nullptr;
  return thumbnail;
}

std::vector<uint32_t> BrandsOf(const uint8_t *head, size_t size) {
  std::vector<uint32_t> brands;
  if (size < 12 || std::memcmp(head + 4, "ftyp", 4) != 0) return brands;
  const uint32_t box = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
  const size_t end = std::min<size_t>(size, box < 8 ? 0 : box);
  for (size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) // the minor version after the major brand
    brands.push_back(uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
                     head[at + 3]);
  return brands;
}

bool AnyOf(const std::vector<uint32_t> &brands, std::initializer_list<uint32_t> wanted, size_t from = 0) {
  for (size_t i = from; i < brands.size(); ++i)
    if (std::find(wanted.begin(), wanted.end(), brands[i]) != wanted.end()) return true;
  return false;
}

const std::initializer_list<uint32_t> HevcBrands = {FourCc("heic"), FourCc("heix"), FourCc("heim"),
                                                    FourCc("heis"), FourCc("hevc"), FourCc("hevx"),
                                                    FourCc("hevm"), FourCc("hevs")};
const std::initializer_list<uint32_t> Av1Brands = {FourCc("avif"), FourCc("avis")};
// The structural brands say nothing of the codec.
const std::initializer_list<uint32_t> ImageBrands = {FourCc("mif1"), FourCc("mif2"), FourCc("msf1"),
                                                     FourCc("miaf")};

// AV1 when the major brand says so, or a structural major brand with an AV1 brand among the
// compatible ones; any other HEIF file is the HEIF entry's (which links a JPEG made from it).
bool SniffAvif(const uint8_t *head, size_t size) {
  const std::vector<uint32_t> brands = BrandsOf(head, size);
  if (brands.empty()) return false;
  if (AnyOf(brands, Av1Brands)) {
    if (AnyOf({brands.front()}, Av1Brands)) return true;
    return !AnyOf({brands.front()}, HevcBrands) && !AnyOf(brands, HevcBrands, 1);
  }
  return false;
}

bool SniffHeif(const uint8_t *head, size_t size) {
  const std::vector<uint32_t> brands = BrandsOf(head, size);
  return !SniffAvif(head, size) && (AnyOf(brands, HevcBrands) || AnyOf(brands, ImageBrands));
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
