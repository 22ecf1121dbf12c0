#include "PngCodec.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <png.h>
#include <string>
#include <vector>

#include "CodecSupport.h"
#include "EmbeddedCaption.h"
#include "ExifOrientation.h"
#include "IoError.h"

namespace lorvane {

namespace {

// What libpng holds besides its rows: its structs, zlib's state and 32 KiB window, the
// buffer IDAT data is read through, the palette's tables.
constexpr uint64_t LibpngFixedBytes = uint64_t(1) << 20;
// An iCCP chunk holds a keyword of at most 79 bytes, two more and the compressed profile:
// deflate makes incompressible data larger by 5 bytes in each 64 KiB block (and zlib adds 6),
// so a profile within the bound comes in a chunk within this.
constexpr uint32_t MaxProfileChunkBytes = uint32_t(MaxKeptProfileBytes + MaxKeptProfileBytes / 8192 + 1024);
// tRNS (256 bytes at most), gAMA, cHRM, sRGB: any longer is damaged and left out.
constexpr uint32_t MaxSmallChunkBytes = 1024;

// libpng's rows while it decodes: the row and the one before it at eight bytes a pixel (16-bit
// RGBA) with libpng's padding, whatever the transformations make of them.
uint64_t LibpngRowBytes(uint64_t width) { return 2 * (8 * (width + 7) + 64); }

// Which chunks a read hands libpng: the header's also the profile and the EXIF block, the
// rows' only what the pixels need.
enum class TPngPass { Header, Rows };

constexpr uint32_t ChunkType(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
         uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

uint32_t BigEndian32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Everything libpng allocates comes from here and is counted: none past the ceiling is given,
// and libpng then drops the chunk or fails the read, as it does when memory runs out.
struct TPngMemory {
  uint64_t Ceiling = 0;
  uint64_t Live = 0;
};

// Each block carries its size before it, at the alignment malloc gives.
constexpr size_t BlockHead = alignof(std::max_align_t);

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
  auto *memory = static_cast<TPngMemory *>(png_get_mem_ptr(png));
  if (size > memory->Ceiling - memory->Live) return nullptr;
  auto *block = static_cast<uint8_t *>(std::malloc(BlockHead + size));
  if (!block) return nullptr;
  *reinterpret_cast<png_alloc_size_t *>(block) = size;
  memory->Live += size;
  return block + BlockHead;
}

void Free(png_structp png, png_voidp pointer) {
  if (!pointer) return;
  uint8_t *const block = static_cast<uint8_t *>(pointer) - BlockHead;
  static_cast<TPngMemory *>(png_get_mem_ptr(png))->Live -= *reinterpret_cast<png_alloc_size_t *>(block);
  std::free(block);
}

struct TPngReader {
  TPngReader(TInputReader &input, TPngPass pass, uint64_t ceiling) : Input(input), Pass(pass) {
    Memory.Ceiling = ceiling;
  }
  ~TPngReader() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
  TPngReader(const TPngReader &) = delete;
  TPngReader &operator=(const TPngReader &) = delete;

  png_structp Png = nullptr;
  png_infop Info = nullptr;
  TPngMemory Memory;
  TInputReader &Input;
  const TPngPass Pass;

  // The walk over the chunks: libpng reads the signature, then each chunk's header, data and
  // CRC; a chunk it should not read is skipped before it sees the header.
  size_t SignatureLeft = 8;
  uint8_t Head[8] = {};
  size_t HeadServed = sizeof Head; // all: the next read starts a chunk
  uint64_t ChunkLeft = 0;          // data and CRC of the chunk being read
  bool SizeChecked = false;
  // The header pass's XMP packet, from the first iTXt chunk that holds one uncompressed.
  std::vector<uint8_t> Xmp;
  bool XmpSeen = false;

  // Why the read jumped: the picture's size is over the bound, the system failed a read, or
  // libpng's own text ("IDAT: CRC error").
  bool TooManyPixels = false;
  int ReadError = 0;
  char Word[96] = {};

  TReadRefusal Refusal() const {
    if (TooManyPixels) {
      const png_uint_32 width = png_get_image_width(Png, Info), height = png_get_image_height(Png, Info);
      return TReadRefusal::TooManyPixels(width, height, MaxImagePixels);
    }
    if (ReadError) return {TRefusalKind::CannotOpen, IoErrorText(ReadError)};
    return TReadRefusal::Damaged(Word);
  }
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto *reader = static_cast<TPngReader *>(png_get_error_ptr(png));
  // libpng's texts are short; a long one is cut at a word.
  std::snprintf(reader->Word, sizeof reader->Word, "%s", message ? message : "");
  if (std::strlen(message ? message : "") >= sizeof reader->Word)
    if (char *space = std::strrchr(reader->Word, ' ')) *space = '\0';
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

[[noreturn]] void Stop(TPngReader &reader, const char *word) {
  if (reader.Input.Error()) reader.ReadError = reader.Input.Error();
  png_error(reader.Png, word);
}

void ReadInput(TPngReader &reader, uint8_t *out, size_t length) {
  if (reader.Input.Read(out, length) != length) Stop(reader, "truncated");
}

// Whether libpng is handed the chunk. Critical chunks all are: libpng refuses a damaged one
// (and a name that is no chunk type). Of the ancillary ones only what the pass uses, within
// its bound.
bool HandChunk(TPngReader &reader, uint32_t type, uint32_t length) {
  const uint8_t name[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
  for (const uint8_t c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return true;
  if (length > PNG_UINT_31_MAX) return true;
  const bool header = reader.Pass == TPngPass::Header;
  switch (type) {
  case ChunkType("IHDR"):
  case ChunkType("PLTE"):
  case ChunkType("IDAT"):
  case ChunkType("IEND"):
    return true;
  case ChunkType("tRNS"):
  case ChunkType("gAMA"):
  case ChunkType("cHRM"):
  case ChunkType("sRGB"):
    return length <= MaxSmallChunkBytes;
  case ChunkType("iCCP"):
    return header && length <= MaxProfileChunkBytes;
  case ChunkType("eXIf"):
    return header && length <= MaxKeptExifBytes;
  default:
    break;
  }
  if (name[0] & 0x20) return false; // ancillary: text, palettes, anything unknown
  // libpng reads an unknown critical chunk through before it refuses the file.
  char word[48];
  std::snprintf(word, sizeof word, "%.4s: unhandled critical chunk", reinterpret_cast<const char *>(name));
  Stop(reader, word);
}

// CRC-32 as PNG's chunks carry it (over the type and the data).
uint32_t ChunkCrc(const uint8_t *type, const uint8_t *data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  const auto add = [&crc](const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  };
  add(type, 4);
  add(data, size);
  return crc ^ 0xFFFFFFFFu;
}

// Where the XMP packet starts in an iTXt chunk's data: after the keyword "XML:com.adobe.xmp",
// the flag of an uncompressed text, the method, a language tag and a translated keyword (each
// up to its NUL). 0 when the chunk holds none.
size_t XmpStart(const std::vector<uint8_t> &data) {
  static constexpr char Keyword[] = "XML:com.adobe.xmp"; // and its NUL
  if (data.size() < sizeof Keyword + 2 || std::memcmp(data.data(), Keyword, sizeof Keyword) != 0 ||
      data[sizeof Keyword] != 0)
    return 0;
  auto at = data.begin() + sizeof Keyword + 2;
  for (int strings = 0; strings < 2; ++strings) {
    at = std::find(at, data.end(), uint8_t(0));
    if (at == data.end()) return 0;
    ++at;
  }
  return size_t(at - data.begin());
}

// Reads the iTXt chunk whose header was just read (its data and CRC) into the reader, keeping
// its XMP packet; a damaged chunk is left out, as libpng leaves it out. Runs inside libpng's
// read, which a failed read leaves by a jump: nothing here needs its destructor run.
void TakeXmpChunk(TPngReader &reader, uint32_t length) {
  std::vector<uint8_t> &data = reader.Xmp;
  bool room = true;
  try {
    data.resize(length);
  } catch (const std::bad_alloc &) {
    room = false;
  }
  if (!room) {
    data.clear();
    reader.Input.Seek(reader.Input.Position() + uint64_t(length) + 4);
    return;
  }
  uint8_t crc[4];
  if (reader.Input.Read(data.data(), length) != length || reader.Input.Read(crc, 4) != 4)
    Stop(reader, "truncated");
  const size_t start =
      ChunkCrc(reader.Head + 4, data.data(), data.size()) == BigEndian32(crc) ? XmpStart(data) : 0;
  if (start == 0) {
    data.clear();
    return;
  }
  data.erase(data.begin(), data.begin() + std::ptrdiff_t(start));
  reader.XmpSeen = true;
}

// Reads chunk headers until one that libpng is to read, seeking past the others unread.
void NextChunk(TPngReader &reader) {
  for (;;) {
    // libpng has taken the chunk before it, IHDR first: a picture over the bound is refused
    // before anything after its header is read.
    if (!reader.SizeChecked && png_get_image_width(reader.Png, reader.Info) > 0) {
      reader.SizeChecked = true;
      if (uint64_t(png_get_image_width(reader.Png, reader.Info)) *
              png_get_image_height(reader.Png, reader.Info) >
          MaxImagePixels) {
        reader.TooManyPixels = true;
        Stop(reader, "too many pixels");
      }
    }
    ReadInput(reader, reader.Head, sizeof reader.Head);
    const uint32_t length = BigEndian32(reader.Head), type = BigEndian32(reader.Head + 4);
    if (HandChunk(reader, type, length)) {
      reader.HeadServed = 0;
      reader.ChunkLeft = uint64_t(length) + 4;
      return;
    }
    // The text chunk an XMP packet is kept in: the header pass reads the first, within its bound.
    if (type == ChunkType("iTXt") && reader.Pass == TPngPass::Header && !reader.XmpSeen &&
        length <= MaxKeptXmpBytes) {
      TakeXmpChunk(reader, length);
      continue;
    }
    reader.Input.Seek(reader.Input.Position() + uint64_t(length) + 4);
  }
}

void ReadChunks(png_structp png, png_bytep out, png_size_t length) {
  TPngReader &reader = *static_cast<TPngReader *>(png_get_io_ptr(png));
  while (length > 0) {
    size_t n;
    if (reader.SignatureLeft > 0) {
      n = std::min(length, reader.SignatureLeft);
      ReadInput(reader, out, n);
      reader.SignatureLeft -= n;
    } else if (reader.HeadServed < sizeof reader.Head) {
      n = std::min(length, sizeof reader.Head - reader.HeadServed);
      std::memcpy(out, reader.Head + reader.HeadServed, n);
      reader.HeadServed += n;
    } else if (reader.ChunkLeft > 0) {
      n = size_t(std::min<uint64_t>(length, reader.ChunkLeft));
      ReadInput(reader, out, n);
      reader.ChunkLeft -= n;
    } else {
      NextChunk(reader);
      continue;
    }
    out += n;
    length -= n;
  }
}

// Sets up libpng on the input from its start; false when it cannot.
bool Start(TPngReader &reader) {
  reader.Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning, &reader.Memory,
                                        Allocate, Free);
  if (!reader.Png) return false;
  reader.Info = png_create_info_struct(reader.Png);
  if (!reader.Info) return false;
  // libpng's own bounds behind the walk: PNG's largest sides (the pixel count is ours to
  // refuse, with its size), no chunk kept larger than a profile, few chunks cached.
  png_set_user_limits(reader.Png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(reader.Png, MaxKeptProfileBytes);
  png_set_chunk_cache_max(reader.Png, 32);
  reader.Input.Seek(0);
  png_set_read_fn(reader.Png, &reader, ReadChunks);
  return true;
}

// Asks libpng for 8-bit samples: grey, grey + alpha, RGB or RGBA; the channel count.
int RequestEightBits(png_structp png, png_infop info) {
  png_set_expand(png); // palette to RGB, low grey depths to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  png_read_update_info(png, info);
  return png_get_channels(png, info);
}

// The header read keeps a profile and an EXIF block at most, each as libpng reads it and as
// it keeps it.
constexpr uint64_t HeaderCeiling =
    LibpngFixedBytes + 2 * uint64_t(MaxKeptProfileBytes) + 2 * MaxKeptExifBytes;

class TPngSource final : public TImageSource {
public:
  TPngSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~TPngSource() override {
    if (FFile) std::fclose(FFile);
  }
  TPngSource(const TPngSource &) = delete;
  TPngSource &operator=(const TPngSource &) = delete;

  bool ReadHeader(TReadRefusal &refusal) {
    TInputReader input(FFile, FInput);
    TPngReader reader(input, TPngPass::Header, HeaderCeiling);
    if (!Start(reader)) return false;
    if (setjmp(png_jmpbuf(reader.Png))) {
      refusal = reader.Refusal();
      return false;
    }
    png_read_info(reader.Png, reader.Info);
    const png_uint_32 width = png_get_image_width(reader.Png, reader.Info);
    const png_uint_32 height = png_get_image_height(reader.Png, reader.Info);
    if (width == 0 || height == 0) return false;
    FHeader.Width = int(width);
    FHeader.Height = int(height);
    FInterlaced = png_get_interlace_type(reader.Png, reader.Info) != PNG_INTERLACE_NONE;
    TakeProfile(reader);
    TakeExif(reader);
    FHeader.Caption = EmbeddedCaption({reader.Xmp, {}, FExif});
    FExif.clear();
    // Rows arrive one at a time: libpng's two, the samples and the blue-green-red row; an
    // interlaced picture is held whole (four bytes a pixel) until its last pass. The profile
    // is held besides.
    uint64_t memory = RowsCeiling() + uint64_t(width) * 7 + FHeader.IccProfile.size();
    if (FInterlaced) memory += uint64_t(width) * height * 4;
    FHeader.Scales.push_back({1, memory});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = {};
    const int scale = request.Scale;
    if (scale != 1) return false;
    TInputReader input(FFile, FInput);
    TPngReader reader(input, TPngPass::Rows, RowsCeiling());
    if (!Start(reader)) return false;
    std::vector<uint8_t> samples, bgr, whole;
    if (setjmp(png_jmpbuf(reader.Png))) return Refuse(reader.Refusal());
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
  // What libpng may take while it decodes the rows.
  uint64_t RowsCeiling() const { return LibpngFixedBytes + LibpngRowBytes(uint64_t(FHeader.Width)); }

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
    FExif = ExifPayloadFromTiff(exif, length);
    FHeader.Orientation = ExifOrientation(FExif.data(), FExif.size());
    FHeader.DateTaken = ExifDateTaken(FExif.data(), FExif.size());
    FHeader.DateOffset = ExifDateOffset(FExif.data(), FExif.size());
    FHeader.Camera = ExifCameraFacts(FExif.data(), FExif.size());
  }

  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  bool FInterlaced = false;
  std::vector<uint8_t> FExif; // the header's EXIF block, while the header is read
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
