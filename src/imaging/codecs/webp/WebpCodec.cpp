#include "WebpCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

#include "CodecSupport.h"
#include "EmbeddedCaption.h"
#include "ExifOrientation.h"
#include "IoError.h"

namespace lorvane {

namespace {

constexpr int WebpScales[] = {1, 2, 4, 8};

// A chunk's name and size before its payload; the payload is padded to an even size.
constexpr uint32_t ChunkHead = 8;
constexpr uint32_t Vp8xBytes = 10;
constexpr uint32_t AnimBytes = 6;
constexpr uint32_t FrameHeadBytes = 16;
// The bitstream's own header, which gives its size and kind: 10 bytes for VP8, 5 for VP8L.
constexpr uint32_t BitstreamHeadBytes = 32;
// libwebp's largest chunk payload.
constexpr uint32_t MaxChunkPayload = ~0u - ChunkHead - 1;

uint32_t LittleEndian32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t LittleEndian24(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}
void PutLittleEndian32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = uint8_t(v >> (8 * i));
}

bool IsFourCc(const uint8_t *p, const char *name) { return std::memcmp(p, name, 4) == 0; }

// libwebp's status as the decoder's word for it.
std::string StatusWord(VP8StatusCode status) {
  switch (status) {
  case VP8_STATUS_OUT_OF_MEMORY:
    return "out of memory";
  case VP8_STATUS_INVALID_PARAM:
    return "invalid parameter";
  case VP8_STATUS_BITSTREAM_ERROR:
    return "bitstream error";
  case VP8_STATUS_UNSUPPORTED_FEATURE:
    return "unsupported feature";
  case VP8_STATUS_SUSPENDED:
    return "suspended";
  case VP8_STATUS_USER_ABORT:
    return "user abort";
  case VP8_STATUS_NOT_ENOUGH_DATA:
    return "truncated";
  default:
    return std::string();
  }
}

// One piece of the file the decode is given: bytes of the layout's own (a chunk's header,
// VP8X, ANIM, a frame's header, padding) or Size bytes of the input at Offset.
struct TPiece {
  std::vector<uint8_t> Bytes;
  uint64_t Offset = 0;
  uint32_t Size = 0;

  uint64_t Length() const { return Bytes.empty() ? Size : Bytes.size(); }
};

// What of the file its picture needs, found by walking the chunks once: the RIFF header,
// VP8X and ANIM, and the still's ALPH and VP8 or VP8L, or the first ANMF frame with only its
// ALPH and VP8 or VP8L. Everything else (unknown chunks, metadata, later frames, data past
// the RIFF size) is left out, so the decode holds no more than the picture's own bytes.
struct TWebpLayout {
  std::vector<TPiece> Pieces;
  uint64_t Bytes = 0;

  void Add(TPiece piece) {
    Bytes += piece.Length();
    Pieces.push_back(std::move(piece));
  }
  // A chunk's header and its payload from the input, padded.
  void AddChunk(const uint8_t *fourcc, uint64_t offset, uint32_t size) {
    Add({Head(fourcc, size)});
    Add({{}, offset, size});
    if (size & 1) Add({{0}});
  }
  static std::vector<uint8_t> Head(const uint8_t *fourcc, uint32_t size) {
    std::vector<uint8_t> head(fourcc, fourcc + 4);
    head.resize(ChunkHead);
    PutLittleEndian32(head.data() + 4, size);
    return head;
  }
};

// What the walk found.
struct TWebpWalk {
  TWebpLayout Layout;
  bool Animated = false;
  int Width = 0, Height = 0; // VP8X's canvas
  std::vector<uint8_t> Vp8x; // the chunk, when the file has one
  // The picture's bitstream header: its chunk's name and size and its first bytes.
  uint8_t Image[ChunkHead + BitstreamHeadBytes] = {};
  uint32_t ImageHeadBytes = 0;
  std::vector<uint8_t> Profile, Exif, Xmp;
};

class TWebpWalker {
public:
  explicit TWebpWalker(TInputReader &input) : FInput(input) {}

  // Walks the chunks; false with refusal set when the file is not one picture libwebp reads.
  bool Walk(TWebpWalk &walk, TReadRefusal &refusal) {
    uint8_t riff[12];
    if (!ReadAt(0, riff, sizeof riff)) return Fail(refusal, VP8_STATUS_NOT_ENOUGH_DATA);
    const uint32_t riffSize = LittleEndian32(riff + 4);
    if (riffSize < 4 + ChunkHead || riffSize > MaxChunkPayload)
      return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
    FRiffEnd = uint64_t(riffSize) + ChunkHead;
    walk.Layout.Add({std::vector<uint8_t>(riff, riff + sizeof riff)});

    bool extended = false, anim = false, image = false, profileDone = true, exifDone = true, xmpDone = true;
    size_t frameHead = 0; // the first frame's header piece, 0 before one
    for (uint64_t at = sizeof riff; !image || !profileDone || !exifDone || !xmpDone;) {
      uint8_t head[ChunkHead];
      if (at + ChunkHead > FRiffEnd || !ReadAt(at, head, sizeof head)) break;
      const uint32_t size = LittleEndian32(head + 4);
      const uint64_t payload = at + ChunkHead, next = payload + size + (size & 1);
      const bool first = at == sizeof riff;
      const bool complete = payload + size <= std::min(FRiffEnd, FInput.Size());
      const VP8StatusCode whole =
          payload + size > FRiffEnd ? VP8_STATUS_BITSTREAM_ERROR : VP8_STATUS_NOT_ENOUGH_DATA;
      if (size > MaxChunkPayload) return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
      if (first && !IsFourCc(head, "VP8X") && !IsFourCc(head, "VP8 ") && !IsFourCc(head, "VP8L"))
        return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
      if (IsFourCc(head, "VP8X")) {
        if (!first || size != Vp8xBytes) return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
        uint8_t vp8x[Vp8xBytes];
        if (!ReadAt(payload, vp8x, sizeof vp8x)) return Fail(refusal, whole);
        const uint8_t flags = vp8x[0];
        extended = true;
        walk.Animated = (flags & ANIMATION_FLAG) != 0;
        walk.Width = int(LittleEndian24(vp8x + 4) + 1);
        walk.Height = int(LittleEndian24(vp8x + 7) + 1);
        profileDone = (flags & ICCP_FLAG) == 0;
        exifDone = (flags & EXIF_FLAG) == 0;
        xmpDone = (flags & XMP_FLAG) == 0;
        walk.Vp8x = TWebpLayout::Head(head, size);
        walk.Vp8x.insert(walk.Vp8x.end(), vp8x, vp8x + sizeof vp8x);
        walk.Layout.Add({walk.Vp8x});
      } else if (IsFourCc(head, "ICCP") || IsFourCc(head, "EXIF")) {
        // The first of each the flags announce, within its bound; a larger one is left out unread.
        const bool profile = IsFourCc(head, "ICCP");
        bool &done = profile ? profileDone : exifDone;
        std::vector<uint8_t> &bytes = profile ? walk.Profile : walk.Exif;
        if (!done && complete && size <= (profile ? MaxKeptProfileBytes : MaxKeptExifBytes)) {
          bytes.resize(size);
          if (!ReadAt(payload, bytes.data(), size)) bytes.clear();
        }
        done = true;
      } else if (IsFourCc(head, "XMP ")) {
        if (!xmpDone && complete && size <= MaxKeptXmpBytes) {
          walk.Xmp.resize(size);
          if (!ReadAt(payload, walk.Xmp.data(), size)) walk.Xmp.clear();
        }
        xmpDone = true;
      } else if (walk.Animated) {
        if (IsFourCc(head, "ANIM") && !anim && frameHead == 0) {
          // Its background colour and loop count; libwebp reads no more of it.
          anim = true;
          uint8_t animation[AnimBytes];
          if (size < AnimBytes) return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
          if (!ReadAt(payload, animation, sizeof animation)) return Fail(refusal, whole);
          walk.Layout.Add({TWebpLayout::Head(head, AnimBytes)});
          walk.Layout.Add({std::vector<uint8_t>(animation, animation + sizeof animation)});
        } else if (IsFourCc(head, "ANMF") && frameHead == 0) {
          if (!complete) return Fail(refusal, whole);
          frameHead = walk.Layout.Pieces.size();
          if (!WalkFrame(walk, payload, size, refusal)) return false;
          image = true;
        }
      } else if (IsFourCc(head, "ALPH") || IsFourCc(head, "VP8 ") || IsFourCc(head, "VP8L")) {
        if (!complete) return Fail(refusal, whole);
        const bool alpha = IsFourCc(head, "ALPH");
        if (!image && (!alpha || extended)) {
          if (!alpha && !TakeImageHead(walk, head, payload, size)) return Fail(refusal, whole);
          walk.Layout.AddChunk(head, payload, size);
          image = !alpha;
        }
      }
      at = next;
    }
    if (!image) {
      const bool cut = FRiffEnd > FInput.Size();
      return Fail(refusal, cut ? VP8_STATUS_NOT_ENOUGH_DATA : VP8_STATUS_BITSTREAM_ERROR);
    }
    if (frameHead > 0) {
      // The frame's size is what the layout keeps of it: its header and its image's chunks.
      uint64_t frameBytes = 0;
      for (size_t i = frameHead + 1; i < walk.Layout.Pieces.size(); ++i)
        frameBytes += walk.Layout.Pieces[i].Length();
      PutLittleEndian32(walk.Layout.Pieces[frameHead].Bytes.data() + 4, uint32_t(frameBytes));
    }
    PutLittleEndian32(walk.Layout.Pieces.front().Bytes.data() + 4, uint32_t(walk.Layout.Bytes - ChunkHead));
    return true;
  }

private:
  bool ReadAt(uint64_t offset, void *out, size_t size) {
    FInput.Seek(offset);
    return FInput.Read(out, size) == size;
  }

  bool Fail(TReadRefusal &refusal, VP8StatusCode status) {
    refusal = FInput.Error() ? TReadRefusal{TRefusalKind::CannotOpen, IoErrorText(FInput.Error())}
                             : TReadRefusal::Damaged(StatusWord(status));
    return false;
  }

  // Keeps the bitstream's header, from which libwebp tells its size and kind.
  bool TakeImageHead(TWebpWalk &walk, const uint8_t *head, uint64_t payload, uint32_t size) {
    std::memcpy(walk.Image, head, ChunkHead);
    const uint32_t take = std::min(size, BitstreamHeadBytes);
    walk.ImageHeadBytes = ChunkHead + take;
    return ReadAt(payload, walk.Image + ChunkHead, take);
  }

  // The first frame: its header, then its ALPH and VP8 or VP8L, other chunks in it left out.
  bool WalkFrame(TWebpWalk &walk, uint64_t payload, uint32_t size, TReadRefusal &refusal) {
    uint8_t frame[FrameHeadBytes];
    if (size < FrameHeadBytes || !ReadAt(payload, frame, sizeof frame))
      return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
    walk.Layout.Add({TWebpLayout::Head(reinterpret_cast<const uint8_t *>("ANMF"), 0)});
    walk.Layout.Add({std::vector<uint8_t>(frame, frame + sizeof frame)});
    const uint64_t end = payload + size;
    bool alpha = false;
    for (uint64_t at = payload + FrameHeadBytes; at + ChunkHead <= end;) {
      uint8_t head[ChunkHead];
      if (!ReadAt(at, head, sizeof head)) break;
      const uint32_t part = LittleEndian32(head + 4);
      const uint64_t data = at + ChunkHead;
      if (part > end - data) return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
      if (IsFourCc(head, "ALPH") && !alpha) {
        alpha = true;
        walk.Layout.AddChunk(head, data, part);
      } else if (IsFourCc(head, "VP8 ") || IsFourCc(head, "VP8L")) {
        if (!TakeImageHead(walk, head, data, part)) return Fail(refusal, VP8_STATUS_NOT_ENOUGH_DATA);
        walk.Layout.AddChunk(head, data, part);
        return true;
      }
      at = data + part + (part & 1);
    }
    return Fail(refusal, VP8_STATUS_BITSTREAM_ERROR);
  }

  TInputReader &FInput;
  uint64_t FRiffEnd = 0;
};

// The demuxer over the decode's bytes, released with it.
struct TDemux {
  WebPDemuxer *Demux = nullptr;
  // WebPDemux keeps pointers into data instead of copying it, so the bytes must outlive this
  // object. Demux stays null when they cannot be parsed; check it before use.
  explicit TDemux(const uint8_t *data, size_t size) {
    const WebPData bytes = {data, size};
    Demux = WebPDemux(&bytes);
  }
  ~TDemux() { WebPDemuxDelete(Demux); }
  TDemux(const TDemux &) = delete;
  TDemux &operator=(const TDemux &) = delete;
};

class TWebpSource final : public TImageSource {
public:
  TWebpSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~TWebpSource() override {
    if (FFile) std::fclose(FFile);
  }
  TWebpSource(const TWebpSource &) = delete;
  TWebpSource &operator=(const TWebpSource &) = delete;

  bool ReadHeader(TReadRefusal &refusal) {
    TInputReader input(FFile, FInput);
    TWebpWalk walk;
    if (!TWebpWalker(input).Walk(walk, refusal)) return false;
    // The size and kind from the bitstream's header, behind the RIFF header and VP8X; libwebp
    // checks that a VP8X canvas is the still's size.
    WebPBitstreamFeatures features = {};
    if (!walk.Animated) {
      std::vector<uint8_t> head(walk.Layout.Pieces.front().Bytes);
      head.insert(head.end(), walk.Vp8x.begin(), walk.Vp8x.end());
      head.insert(head.end(), walk.Image, walk.Image + walk.ImageHeadBytes);
      const VP8StatusCode status = WebPGetFeatures(head.data(), head.size(), &features);
      if (status != VP8_STATUS_OK) {
        refusal = TReadRefusal::Damaged(StatusWord(status));
        return false;
      }
      walk.Width = features.width;
      walk.Height = features.height;
    }
    const int width = walk.Width, height = walk.Height;
    if (width <= 0 || height <= 0) return false;
    if (uint64_t(width) * uint64_t(height) > MaxImagePixels) {
      refusal = TReadRefusal::TooManyPixels(uint64_t(width), uint64_t(height), MaxImagePixels);
      return false;
    }
    FHeader.Width = width;
    FHeader.Height = height;
    FAnimated = walk.Animated;
    FHeader.IccProfile = std::move(walk.Profile);
    std::vector<uint8_t> exif = std::move(walk.Exif);
    if (!exif.empty()) {
      // Some writers keep the APP1 form, most the bare TIFF structure.
      if (exif.size() < 6 || std::memcmp(exif.data(), "Exif\0\0", 6) != 0)
        exif = ExifPayloadFromTiff(exif.data(), exif.size());
      FHeader.Orientation = ExifOrientation(exif.data(), exif.size());
      FHeader.DateTaken = ExifDateTaken(exif.data(), exif.size());
      FHeader.DateOffset = ExifDateOffset(exif.data(), exif.size());
      FHeader.Camera = ExifCameraFacts(exif.data(), exif.size());
    }
    FHeader.Caption = EmbeddedCaption({walk.Xmp, {}, exif});
    FLayout = std::move(walk.Layout);
    // The picture's bytes, the decoded picture at the scale (four bytes a pixel) and, for a
    // lossless or animated picture, libwebp's own full-size ARGB buffer.
    const bool lossless = !FAnimated && features.format == 2;
    const uint64_t fixed = FLayout.Bytes + FHeader.IccProfile.size() + (uint64_t(1) << 20) +
                           (lossless || FAnimated ? uint64_t(width) * height * 4 : uint64_t(width) * 64);
    for (const int scale : WebpScales) {
      if (FAnimated && scale != 1) break;
      const uint64_t out = uint64_t(ScaledSide(width, scale)) * uint64_t(ScaledSide(height, scale)) * 4;
      FHeader.Scales.push_back({scale, fixed + out});
    }
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = {};
    const int scale = request.Scale;
    if (FAnimated && scale != 1) return false;
    const int width = ScaledSide(FHeader.Width, scale), height = ScaledSide(FHeader.Height, scale);
    std::vector<uint8_t> bytes, rgba, bgr;
    try {
      bytes.resize(FLayout.Bytes);
      rgba.resize(size_t(width) * size_t(height) * 4);
      bgr.resize(size_t(width) * 3);
    } catch (...) {
      return false;
    }
    if (!ReadLayout(bytes)) return false;
    const VP8StatusCode status =
        FAnimated ? DecodeFirstFrame(bytes, rgba) : DecodeStill(bytes, scale, width, height, rgba);
    if (status != VP8_STATUS_OK) return Refuse(TReadRefusal::Damaged(StatusWord(status)));
    if (!sink.Begin(width, height)) return false;
    for (int y = 0; y < height; ++y) {
      SamplesToBgr(rgba.data() + size_t(y) * size_t(width) * 4, 4, bgr.data(), width, FMatte);
      if (!sink.Row(y, bgr.data())) return false;
    }
    return true;
  }

private:
  // The picture's chunks, read into bytes as the layout puts them.
  bool ReadLayout(std::vector<uint8_t> &bytes) {
    TInputReader input(FFile, FInput);
    uint8_t *at = bytes.data();
    for (const TPiece &piece : FLayout.Pieces) {
      if (!piece.Bytes.empty()) {
        std::memcpy(at, piece.Bytes.data(), piece.Bytes.size());
      } else {
        input.Seek(piece.Offset);
        if (input.Read(at, piece.Size) != piece.Size)
          return Refuse(input.Error() ? TReadRefusal{TRefusalKind::CannotOpen, IoErrorText(input.Error())}
                                      : TReadRefusal::Damaged(StatusWord(VP8_STATUS_NOT_ENOUGH_DATA)));
      }
      at += piece.Length();
    }
    return true;
  }

  // Decodes into rgba (bytes long, stride apart), scaled to width x height when scaled;
  // a picture of another size than that is damaged.
  static VP8StatusCode DecodeInto(const uint8_t *data, size_t size, uint8_t *rgba, int stride, size_t bytes,
                                  int width, int height, bool scaled) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return VP8_STATUS_INVALID_PARAM;
    if (scaled) {
      config.options.use_scaling = 1;
      config.options.scaled_width = width;
      config.options.scaled_height = height;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rgba;
    config.output.u.RGBA.stride = stride;
    config.output.u.RGBA.size = bytes;
    VP8StatusCode status = WebPDecode(data, size, &config);
    if (status == VP8_STATUS_OK && (config.output.width != width || config.output.height != height))
      status = VP8_STATUS_BITSTREAM_ERROR;
    WebPFreeDecBuffer(&config.output);
    return status;
  }

  VP8StatusCode DecodeStill(const std::vector<uint8_t> &bytes, int scale, int width, int height,
                            std::vector<uint8_t> &rgba) const {
    return DecodeInto(bytes.data(), bytes.size(), rgba.data(), width * 4, rgba.size(), width, height,
                      scale != 1);
  }

  // The first frame on a transparent canvas of the animation's size.
  VP8StatusCode DecodeFirstFrame(const std::vector<uint8_t> &bytes, std::vector<uint8_t> &canvas) const {
    const TDemux demux(bytes.data(), bytes.size());
    if (!demux.Demux) return VP8_STATUS_BITSTREAM_ERROR;
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.Demux, 1, &frame)) return VP8_STATUS_BITSTREAM_ERROR;
    VP8StatusCode status = VP8_STATUS_BITSTREAM_ERROR;
    if (frame.x_offset >= 0 && frame.y_offset >= 0 && frame.width > 0 && frame.height > 0 &&
        frame.x_offset + frame.width <= FHeader.Width && frame.y_offset + frame.height <= FHeader.Height) {
      const size_t stride = size_t(FHeader.Width) * 4;
      uint8_t *const at = canvas.data() + size_t(frame.y_offset) * stride + size_t(frame.x_offset) * 4;
      status = DecodeInto(frame.fragment.bytes, frame.fragment.size, at, int(stride),
                          canvas.size() - size_t(at - canvas.data()), frame.width, frame.height, false);
    }
    WebPDemuxReleaseIterator(&frame);
    return status;
  }

  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  TWebpLayout FLayout; // the chunks the decode reads
  bool FAnimated = false;
};

// "RIFF", the size, "WEBP".
bool Sniff(const uint8_t *head, size_t size) {
  // Bytes 4 to 7 hold the size, which differs from file to file and is not compared.
  return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

std::unique_ptr<TImageSource> Open(FILE *file, const TImageInput &input, TReadRefusal &refusal) {
  auto source = std::make_unique<TWebpSource>(file, input);
  if (!source->ReadHeader(refusal)) return nullptr;
  return source;
}

std::string Version() {
  // One byte for each part: 0x010203 reads as 1.2.3.
  const int v = WebPGetDecoderVersion();
  return "libwebp " + std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." +
         std::to_string(v & 0xFF);
}

constexpr const char *Extensions[] = {".webp"};

} // namespace

const TCodec WebpCodec = {"webp", Sniff, Extensions, WebpScales, Open, true, Version};

} // namespace lorvane
