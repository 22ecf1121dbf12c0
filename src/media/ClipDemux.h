#pragma once
// The media room's own: a clip's container opened through FFmpeg over a bounded reader of
// the input, and the small owners of FFmpeg's objects. Only src/media includes this.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

struct SwsContext;

#include "ClipHeader.h"
#include "ClipInput.h"
#include "ReadRefusal.h"

namespace lorvane {

// FFmpeg's word for an error code ("Invalid data found when processing input").
std::string ClipErrorText(int error);

struct TCodecContextFree {
  void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct TFrameFree {
  void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct TPacketFree {
  void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;

// When a clip's reading gives up: past a deadline, or when the caller asks it to stop.
struct TClipInterrupt {
  std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::time_point::max();
  std::function<bool()> Stop;

  static TClipInterrupt Within(std::chrono::seconds seconds) {
    TClipInterrupt interrupt;
    interrupt.Deadline = std::chrono::steady_clock::now() + seconds;
    return interrupt;
  }
  bool Fired() const {
    return (Stop && Stop()) || (Deadline != std::chrono::steady_clock::time_point::max() &&
                                std::chrono::steady_clock::now() >= Deadline);
  }
};

// Reading a header or a poster should take milliseconds; a clip whose demuxer or decoder is
// still busy after this long is given up as damaged rather than left to hold a worker.
inline constexpr std::chrono::seconds ClipReadSeconds{60};

class TClipDemux {
public:
  TClipDemux() = default;
  ~TClipDemux();
  TClipDemux(const TClipDemux &) = delete;
  TClipDemux &operator=(const TClipDemux &) = delete;

  // Opens the input, recognises its container by content and reads the container's header
  // (not yet the streams' parameters); picks the video and the audio stream.
  bool Open(const TClipInput &input, TClipInterrupt interrupt, TReadRefusal &why);
  // Reads the streams' parameters (decoding a few packets) once the header passed its
  // checks, and fills the facts of header; analyse false keeps to what the container says.
  bool ReadHeader(TClipHeader &header, bool analyse, TReadRefusal &why);

  AVFormatContext *Format() const { return FFormat; }
  AVStream *Video() const { return FVideo >= 0 ? FFormat->streams[FVideo] : nullptr; }
  AVStream *Audio() const { return FAudio >= 0 ? FFormat->streams[FAudio] : nullptr; }
  int VideoIndex() const { return FVideo; }
  int AudioIndex() const { return FAudio; }
  bool Interrupted() const { return FInterrupt.Fired(); }
  // The refusal for a failed FFmpeg call: none when the caller stopped it, Damaged with
  // FFmpeg's word (or "timed out") otherwise.
  TReadRefusal Failure(int error) const;

private:
  static int ReadPacket(void *opaque, uint8_t *buffer, int size);
  static int64_t Seek(void *opaque, int64_t offset, int whence);
  static int InterruptCallback(void *opaque);

  FILE *FFile = nullptr;
  const uint8_t *FData = nullptr;
  uint64_t FOffset = 0;
  uint64_t FLength = 0;
  uint64_t FPosition = 0;
  int FReadError = 0; // errno of a failed read, kept for the refusal
  TClipInterrupt FInterrupt;
  AVIOContext *FIo = nullptr;
  AVFormatContext *FFormat = nullptr;
  int FVideo = -1;
  int FAudio = -1;
};

// Opens a decoder for the stream with threads threads of the kind threadType (FF_THREAD_*),
// refusing frames of more than MaxImagePixels pixels.
TCodecContextPtr OpenClipDecoder(const AVStream *stream, int threads, int threadType, TReadRefusal &why);

// A converter of decoded frames like frame to width x height in format, with the frame's
// colour matrix (BT.601 for a small picture that names none, BT.709 for one of HD size) and
// range; a yuv output keeps the matrix in limited range. Free it with sws_freeContext.
SwsContext *ClipScaler(const AVFrame *frame, int width, int height, AVPixelFormat format);

// The bytes of one decoded picture of the pixel format at the size, with the alignment and
// padding FFmpeg's frame pools add.
uint64_t ClipFrameBytes(const std::string &pixelFormat, int width, int height);

} // namespace lorvane
