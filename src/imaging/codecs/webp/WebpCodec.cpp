#include "WebpCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <webp/decode.h>
#include <webp/demux.h>

#include "CodecSupport.h"
#include "ExifOrientation.h"

namespace lorvane {

namespace {

// A WebP file is read whole; none larger than this is read at all.
constexpr uint64_t MaxWebpFileBytes = uint64_t(1) << 30;

constexpr int WebpScales[] = {1, 2, 4, 8};

// The demuxer over the file's bytes, released with it.
struct TDemux {
  WebPDemuxer *Demux = nullptr;
  explicit TDemux(const uint8_t *data, size_t size) {
    const WebPData bytes = {data, size};
    Demux = WebPDemux(&bytes);
  }
  ~TDemux() { WebPDemuxDelete(Demux); }
  TDemux(const TDemux &) = delete;
  TDemux &operator=(const TDemux &) = delete;

  std::vector<uint8_t> Chunk(const char *fourcc) const {
    std::vector<uint8_t> bytes;
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(Demux, fourcc, 1, &chunk)) {
      bytes.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
      WebPDemuxReleaseChunkIterator(&chunk);
    }
    return bytes;
  }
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
    if (!ReadInputBytes(FFile, FInput, MaxWebpFileBytes, FStorage, FData, FSize)) return false;
    const TDemux demux(FData, FSize);
    if (!demux.Demux) return false;
    const int width = int(WebPDemuxGetI(demux.Demux, WEBP_FF_CANVAS_WIDTH));
    const int height = int(WebPDemuxGetI(demux.Demux, WEBP_FF_CANVAS_HEIGHT));
    if (width <= 0 || height <= 0) return false;
    if (uint64_t(width) * uint64_t(height) > MaxImagePixels) {
      refusal = TReadRefusal::TooManyPixels(uint64_t(width), uint64_t(height), MaxImagePixels);
      return false;
    }
    FHeader.Width = width;
    FHeader.Height = height;
    FAnimated = (WebPDemuxGetI(demux.Demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    FHeader.IccProfile = demux.Chunk("ICCP");
    std::vector<uint8_t> exif = demux.Chunk("EXIF");
    if (!exif.empty()) {
      // Some writers keep the APP1 form, most the bare TIFF structure.
      if (exif.size() < 6 || std::memcmp(exif.data(), "Exif\0\0", 6) != 0)
        exif = ExifPayloadFromTiff(exif.data(), exif.size());
      FHeader.Orientation = ExifOrientation(exif.data(), exif.size());
      FHeader.DateTaken = ExifDateTaken(exif.data(), exif.size());
      FHeader.Camera = ExifCameraFacts(exif.data(), exif.size());
    }
    // The file, the decoded picture at the scale (four bytes a pixel) and, for a lossless
    // or animated picture, libwebp's own full-size ARGB buffer.
    WebPBitstreamFeatures features;
    const bool lossless = WebPGetFeatures(FData, FSize, &features) == VP8_STATUS_OK && features.format == 2;
    const uint64_t fixed = FSize + FHeader.IccProfile.size() + (uint64_t(1) << 20) +
                           (lossless || FAnimated ? uint64_t(width) * height * 4 : uint64_t(width) * 64);
    for (const int scale : WebpScales) {
      if (FAnimated && scale != 1) break;
      const uint64_t out = uint64_t(ScaledSide(width, scale)) * uint64_t(ScaledSide(height, scale)) * 4;
      FHeader.Scales.push_back({scale, fixed + out});
    }
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    const int scale = request.Scale;
    const int width = ScaledSide(FHeader.Width, scale), height = ScaledSide(FHeader.Height, scale);
    std::vector<uint8_t> rgba, bgr;
    try {
      rgba.resize(size_t(width) * size_t(height) * 4);
      bgr.resize(size_t(width) * 3);
    } catch (...) {
      return false;
    }
    if (FAnimated ? scale != 1 || !DecodeFirstFrame(rgba) : !DecodeStill(scale, width, height, rgba))
      return false;
    if (!sink.Begin(width, height)) return false;
    for (int y = 0; y < height; ++y) {
      SamplesToBgr(rgba.data() + size_t(y) * size_t(width) * 4, 4, bgr.data(), width, FMatte);
      if (!sink.Row(y, bgr.data())) return false;
    }
    return true;
  }

private:
  bool DecodeStill(int scale, int width, int height, std::vector<uint8_t> &rgba) const {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (scale != 1) {
      config.options.use_scaling = 1;
      config.options.scaled_width = width;
      config.options.scaled_height = height;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rgba.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = rgba.size();
    const bool ok = WebPDecode(FData, FSize, &config) == VP8_STATUS_OK && config.output.width == width &&
                    config.output.height == height;
    WebPFreeDecBuffer(&config.output);
    return ok;
  }

  // The first frame on a transparent canvas of the animation's size.
  bool DecodeFirstFrame(std::vector<uint8_t> &canvas) const {
    const TDemux demux(FData, FSize);
    if (!demux.Demux) return false;
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.Demux, 1, &frame)) return false;
    bool ok = frame.x_offset >= 0 && frame.y_offset >= 0 && frame.width > 0 && frame.height > 0 &&
              frame.x_offset + frame.width <= FHeader.Width &&
              frame.y_offset + frame.height <= FHeader.Height;
    if (ok) {
      const size_t stride = size_t(FHeader.Width) * 4;
      uint8_t *const at = canvas.data() + size_t(frame.y_offset) * stride + size_t(frame.x_offset) * 4;
      ok = WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, at,
                              canvas.size() - size_t(at - canvas.data()), int(stride)) != nullptr;
    }
    WebPDemuxReleaseIterator(&frame);
    return ok;
  }

  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  std::vector<uint8_t> FStorage; // the file's bytes
  const uint8_t *FData = nullptr;
  size_t FSize = 0;
  bool FAnimated = false;
};

// "RIFF", the size, "WEBP".
bool Sniff(const uint8_t *head, size_t size) {
  return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

std::unique_ptr<TImageSource> Open(FILE *file, const TImageInput &input, TReadRefusal &refusal) {
  auto source = std::make_unique<TWebpSource>(file, input);
  if (!source->ReadHeader(refusal)) return nullptr;
  return source;
}

std::string Version() {
  const int v = WebPGetDecoderVersion();
  return "libwebp " + std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." +
         std::to_string(v & 0xFF);
}

constexpr const char *Extensions[] = {".webp"};

} // namespace

const TCodec WebpCodec = {"webp", Sniff, Extensions, WebpScales, Open, true, Version};

} // namespace lorvane
