#include "GifCodec.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <string>
#include <vector>

#include "CodecSupport.h"

namespace lorvane {

namespace {

// Where giflib's reads come from: the file, or the caller's bytes.
struct TGifInput {
  FILE *File = nullptr;
  const uint8_t *Data = nullptr;
  size_t Size = 0;
  size_t Offset = 0;
};

int ReadInput(GifFileType *gif, GifByteType *out, int length) {
  auto *input = static_cast<TGifInput *>(gif->UserData);
  if (length <= 0) return 0;
  if (input->File) return int(std::fread(out, 1, size_t(length), input->File));
  const size_t n = std::min(size_t(length), input->Size - input->Offset);
  std::memcpy(out, input->Data + input->Offset, n);
  input->Offset += n;
  return int(n);
}

// An open decoder, closed with it.
struct TGifDecoder {
  GifFileType *Gif = nullptr;
  int Error = D_GIF_SUCCEEDED;
  TGifInput Input;

  TGifDecoder(FILE *file, const TImageInput &input) {
    if (file) {
      if (std::fseek(file, 0, SEEK_SET) != 0) return;
      Input.File = file;
    } else {
      Input.Data = input.Data;
      Input.Size = input.Size;
    }
    Gif = DGifOpen(&Input, ReadInput, &Error);
  }
  ~TGifDecoder() {
    if (Gif) DGifCloseFile(Gif, nullptr);
  }
  TGifDecoder(const TGifDecoder &) = delete;
  TGifDecoder &operator=(const TGifDecoder &) = delete;

  std::string Word() const {
    const char *text = GifErrorString(Gif ? Gif->Error : Error);
    return text ? text : "";
  }
};

// The first frame of the picture: where it lies on the canvas, its colours and which of
// them is transparent. The frame's rows are read after it.
struct TFirstFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlaced = false;
  int Transparent = NO_TRANSPARENT_COLOR;
  const ColorMapObject *Colors = nullptr;
};

// Reads up to the first image's descriptor, taking the graphic control block before it.
bool ReachFirstFrame(GifFileType *gif, TFirstFrame &frame) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType *block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
      while (block) {
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
          GraphicsControlBlock control;
          if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            frame.Transparent = control.TransparentColor;
        }
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) return false;
    const GifImageDesc &desc = gif->Image;
    frame.Left = desc.Left;
    frame.Top = desc.Top;
    frame.Width = desc.Width;
    frame.Height = desc.Height;
    frame.Interlaced = desc.Interlace;
    frame.Colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    return frame.Width > 0 && frame.Height > 0 && frame.Colors && frame.Colors->Colors;
  }
}

class TGifSource final : public TImageSource {
public:
  TGifSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~TGifSource() override {
    if (FFile) std::fclose(FFile);
  }
  TGifSource(const TGifSource &) = delete;
  TGifSource &operator=(const TGifSource &) = delete;

  bool ReadHeader(TReadRefusal &refusal) {
    TGifDecoder decoder(FFile, FInput);
    if (!decoder.Gif) {
      refusal = TReadRefusal::Damaged(decoder.Word());
      return false;
    }
    const int width = decoder.Gif->SWidth, height = decoder.Gif->SHeight;
    if (width <= 0 || height <= 0) {
      refusal = TReadRefusal::Damaged("no picture size");
      return false;
    }
    if (uint64_t(width) * uint64_t(height) > MaxImagePixels) {
      refusal = TReadRefusal::TooManyPixels(uint64_t(width), uint64_t(height), MaxImagePixels);
      return false;
    }
    FHeader.Width = width;
    FHeader.Height = height;
    // Rows go out one at a time; an interlaced frame is held whole (a byte a pixel) until
    // its last pass. A frame of more pixels than the canvas is refused, so the canvas bounds it.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    FHeader.Scales.push_back({1, pixels + uint64_t(width) * 8 + (uint64_t(1) << 20)});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = TReadRefusal();
    if (request.Scale != 1) return false;
    TGifDecoder decoder(FFile, FInput);
    if (!decoder.Gif) return Refuse(TReadRefusal::Damaged(decoder.Word()));
    if (decoder.Gif->SWidth != FHeader.Width || decoder.Gif->SHeight != FHeader.Height) return false;
    TFirstFrame frame;
    if (!ReachFirstFrame(decoder.Gif, frame)) return Refuse(TReadRefusal::Damaged(decoder.Word()));
    // A frame reaching past the canvas is cut to it, as browsers draw it; one with more
    // pixels than the canvas (its descriptor's sides are its own) is no picture of that size,
    // and its rows would be held beyond what the header asked for.
    const int width = FHeader.Width, height = FHeader.Height;
    if (uint64_t(frame.Width) * uint64_t(frame.Height) > uint64_t(width) * uint64_t(height))
      return Refuse(TReadRefusal::Damaged("a frame larger than the picture"));
    std::vector<uint8_t> indices, rgba, bgr;
    try {
      indices.resize(size_t(frame.Width) * size_t(frame.Interlaced ? frame.Height : 1));
      rgba.resize(size_t(width) * 4);
      bgr.resize(size_t(width) * 3);
    } catch (...) {
      return false;
    }
    if (frame.Interlaced) {
      // The four passes: every eighth row from 0, every eighth from 4, every fourth from 2,
      // every second from 1.
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < frame.Height; y += step[pass])
          if (DGifGetLine(decoder.Gif, indices.data() + size_t(y) * size_t(frame.Width), frame.Width) !=
              GIF_OK)
            return Refuse(TReadRefusal::Damaged(decoder.Word()));
    }
    if (!sink.Begin(width, height)) return false;
    for (int y = 0; y < height; ++y) {
      // Outside the frame the canvas is transparent: the matte shows.
      std::fill(rgba.begin(), rgba.end(), uint8_t(0));
      const int row = y - frame.Top;
      if (row >= 0 && row < frame.Height) {
        const uint8_t *line = indices.data();
        if (frame.Interlaced) {
          line += size_t(row) * size_t(frame.Width);
        } else if (DGifGetLine(decoder.Gif, indices.data(), frame.Width) != GIF_OK) {
          return Refuse(TReadRefusal::Damaged(decoder.Word()));
        }
        PaintFrameRow(frame, line, rgba.data(), width);
      }
      SamplesToBgr(rgba.data(), 4, bgr.data(), width, FMatte);
      if (!sink.Row(y, bgr.data())) return false;
    }
    return true;
  }

private:
  static void PaintFrameRow(const TFirstFrame &frame, const uint8_t *line, uint8_t *rgba, int canvasWidth) {
    const GifColorType *colors = frame.Colors->Colors;
    const int count = frame.Colors->ColorCount;
    for (int x = 0; x < frame.Width; ++x) {
      const int at = frame.Left + x;
      if (at >= canvasWidth) break;
      const int index = line[x];
      // An index past the colour table is black, as browsers show it.
      if (index == frame.Transparent) continue;
      uint8_t *out = rgba + size_t(at) * 4;
      if (index < count) {
        out[0] = colors[index].Red;
        out[1] = colors[index].Green;
        out[2] = colors[index].Blue;
      }
      out[3] = 255;
    }
  }

  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
};

bool Sniff(const uint8_t *head, size_t size) {
  return size >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

std::unique_ptr<TImageSource> Open(FILE *file, const TImageInput &input, TReadRefusal &refusal) {
  auto source = std::make_unique<TGifSource>(file, input);
  if (!source->ReadHeader(refusal)) return nullptr;
  return source;
}

std::string Version() {
  return "giflib " + std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR);
}

constexpr const char *Extensions[] = {".gif"};
constexpr int Scales[] = {1};

} // namespace

// Browsers show a GIF, animated, as it is.
const TCodec GifCodec = {"gif", Sniff, Extensions, Scales, Open, true, Version};

} // namespace lorvane
