#include "ClipPoster.h"

#include <new>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "ClipDemux.h"

namespace lorvane {

namespace {

constexpr int PosterScales[] = {1, 2, 4, 8};

// A decoder's reference pictures (16 at most for H.264 and HEVC), the one being decoded
// and the one kept as the poster.
constexpr uint64_t PosterDecoderFrames = 16 + 2;
// Codec contexts, their tables and slice threads' rows, the demuxer's probe buffer.
constexpr uint64_t PosterFixedBytes = uint64_t(8) << 20;

// Reads the clip from where the demuxer stands and gives the first frame that decodes;
// nullptr with why when none does before the end.
TFramePtr FirstFrame(TClipDemux &demux, AVCodecContext *decoder, TReadRefusal &why) {
  TPacketPtr packet(av_packet_alloc());
  TFramePtr frame(av_frame_alloc());
  if (!packet || !frame) {
    why = TReadRefusal::Damaged(ClipErrorText(AVERROR(ENOMEM)));
    return nullptr;
  }
  int lastError = 0;
  bool draining = false;
  for (;;) {
    if (!draining) {
      const int read = av_read_frame(demux.Format(), packet.get());
      if (read < 0) {
        if (demux.Interrupted()) {
          why = demux.Failure(read);
          return nullptr;
        }
        if (read != AVERROR_EOF) lastError = read;
        // The end, or a damaged stretch the demuxer cannot pass: what the decoder still holds.
        draining = true;
        avcodec_send_packet(decoder, nullptr);
      } else if (packet->stream_index != demux.VideoIndex()) {
        av_packet_unref(packet.get());
        continue;
      } else {
        const int sent = avcodec_send_packet(decoder, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) lastError = sent; // a damaged packet: go on
      }
    }
    const int received = avcodec_receive_frame(decoder, frame.get());
    if (received >= 0) return frame;
    if (received == AVERROR(EAGAIN) && !draining) continue;
    if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
      lastError = received;
      if (!draining) continue;
    }
    if (demux.Interrupted()) {
      why = demux.Failure(AVERROR_EXIT);
      return nullptr;
    }
    why = TReadRefusal::Damaged(lastError ? ClipErrorText(lastError) : "no picture decodes");
    return nullptr;
  }
}

// The poster frame of the input: the first that decodes from the keyframe at or after
// seconds (from the start when seconds is 0), else the first that decodes from the start.
TFramePtr PosterFrame(const TClipInput &input, double seconds, int threads, TReadRefusal &why) {
  for (int attempt = seconds > 0 ? 0 : 1; attempt < 2; ++attempt) {
    TClipDemux demux;
    if (!demux.Open(input, TClipInterrupt::Within(ClipReadSeconds), why)) return nullptr;
    AVStream *const video = demux.Video();
    if (!video) {
      why = TReadRefusal::Damaged("no video stream");
      return nullptr;
    }
    // Forward from the time: the keyframe at or after it, where the container indexes one.
    if (attempt == 0) {
      const int64_t start = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
      const int64_t at =
          start + av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, video->time_base);
      if (av_seek_frame(demux.Format(), demux.VideoIndex(), at, 0) < 0) continue;
    }
    // Slice threads: frame threads would hold back the first picture until each had one.
    const TCodecContextPtr decoder = OpenClipDecoder(video, threads, FF_THREAD_SLICE, why);
    if (!decoder) return nullptr;
    TFramePtr frame = FirstFrame(demux, decoder.get(), why);
    if (frame || demux.Interrupted()) return frame;
  }
  return nullptr;
}

class TClipPosterSource final : public TImageSource {
public:
  TClipPosterSource(const TClipInput &input, const TClipHeader &clip) : FInput(input), FClip(clip) {
    FHeader.Width = clip.CodedWidth;
    FHeader.Height = clip.CodedHeight;
    FHeader.Orientation = clip.Orientation;
    FHeader.DateTaken = clip.DateTaken;
    FHeader.DateOffset = clip.DateOffset;
    FHeader.Caption = clip.Title;
    const uint64_t fixed = PosterFixedBytes + clip.IndexBytes +
                           ClipFrameBytes(clip.PixelFormat, clip.CodedWidth, clip.CodedHeight) *
                               (PosterDecoderFrames + 1); // and a keyframe's packet
    for (const int scale : PosterScales) {
      const uint64_t width = uint64_t(ScaledSide(clip.CodedWidth, scale));
      const uint64_t height = uint64_t(ScaledSide(clip.CodedHeight, scale));
      // The BGR picture, and the scaler's rows of the source at 16 bits a sample.
      const uint64_t scaled = OutputStride(int(width)) * height + 64 + uint64_t(clip.CodedWidth) * 8 * 16;
      FHeader.Scales.push_back({scale, fixed + scaled});
    }
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = {};
    const int scale = request.Scale > 0 ? request.Scale : 1;
    const int width = ScaledSide(FHeader.Width, scale), height = ScaledSide(FHeader.Height, scale);
    TReadRefusal why;
    const double seconds = FClip.Duration >= PosterFromStartBelowSeconds ? PosterSeconds : 0;
    const TFramePtr frame = PosterFrame(FInput, seconds, request.Threads, why);
    if (!frame) return why ? Refuse(std::move(why)) : false;
    // Whatever size a damaged stream's frame has, the rows have the header's.
    SwsContext *const scaler = ClipScaler(frame.get(), width, height, AV_PIX_FMT_BGR24);
    if (!scaler) return Refuse(TReadRefusal::Damaged("unsupported picture format"));
    const size_t stride = OutputStride(width);
    std::vector<uint8_t> bgr;
    try {
      bgr.resize(stride * size_t(height) + 64);
    } catch (const std::bad_alloc &) {
      sws_freeContext(scaler);
      return false;
    }
    uint8_t *const planes[4] = {bgr.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(stride), 0, 0, 0};
    const int rows = sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scaler);
    if (rows != height) return Refuse(TReadRefusal::Damaged("the picture does not convert"));
    if (!sink.Begin(width, height)) return false;
    for (int y = 0; y < height; ++y)
      if (!sink.Row(y, bgr.data() + size_t(y) * stride)) return false;
    return true;
  }

private:
  // The scaler writes whole vectors: rows start 64-byte aligned.
  static size_t OutputStride(int width) { return (size_t(width) * 3 + 63) & ~size_t(63); }

  const TClipInput FInput;
  const TClipHeader FClip;
};

} // namespace

std::unique_ptr<TImageSource> OpenClipPoster(const TClipInput &input, const TClipHeader &clip) {
  return std::make_unique<TClipPosterSource>(input, clip);
}

std::unique_ptr<TImageSource> OpenClipPoster(const TClipInput &input, TReadRefusal &why) {
  TClipHeader clip;
  if (!ReadClipHeader(input, clip, why)) return nullptr;
  return OpenClipPoster(input, clip);
}

} // namespace lorvane
