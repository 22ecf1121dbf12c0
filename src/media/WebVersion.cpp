#include "WebVersion.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "ClipDemux.h"
#include "IoError.h"
#include "TempFiles.h"

namespace lorvane {

namespace {

// What x264's presets keep in frames: look-ahead (rc-lookahead), reference frames, B-frames.
struct TPresetFrames {
  const char *Name;
  int Lookahead, References, BFrames;
};
constexpr TPresetFrames PresetFrames[] = {
    {"ultrafast", 0, 1, 0},  {"superfast", 0, 1, 3}, {"veryfast", 10, 1, 3}, {"faster", 20, 2, 3},
    {"fast", 30, 2, 3},      {"medium", 40, 3, 3},   {"slow", 50, 5, 3},     {"slower", 60, 8, 3},
    {"veryslow", 60, 16, 8}, {"placebo", 60, 16, 16}};
constexpr TPresetFrames UnknownPresetFrames = {"", 60, 16, 16};

const TPresetFrames &FramesOf(const std::string &preset) {
  for (const TPresetFrames &frames : PresetFrames)
    if (preset == frames.Name) return frames;
  return UnknownPresetFrames;
}

// Reports at most this often while the work runs.
constexpr std::chrono::milliseconds ProgressInterval{100};

// The decoder takes as many threads as the encoder, as the ffmpeg command gives them: frame
// threads of a decoder mostly wait on the encoder, yet a single one holds it back.
int DecodeThreads(const TWebVersionOptions &options) { return std::max(1, options.Threads); }
int EncodeThreads(const TWebVersionOptions &options) { return options.Threads > 1 ? options.Threads : 1; }

int EvenDown(double side) { return std::max(2, int(side) & ~1); }

TReadRefusal WriteFailure(int error) {
  // An errno the system gave, or FFmpeg's own error.
  if (error < 0 && error > -4096) return {TRefusalKind::CannotOpen, IoErrorText(AVUNERROR(error))};
  return {TRefusalKind::CannotOpen, ClipErrorText(error)};
}

// The file being written: a temporary file of ours beside the target, renamed over it when
// complete and removed otherwise.
class TWebFile {
public:
  ~TWebFile() {
    if (FFormat) {
      avio_closep(&FFormat->pb);
      avformat_free_context(FFormat);
    }
    if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
  }

  bool Create(const std::string &target, const AVIOInterruptCB &interrupt, TReadRefusal &why) {
    FTarget = target;
    const int fd = CreateTempBeside(target, FTempPath);
    if (fd < 0) {
      why = {TRefusalKind::CannotOpen, IoErrorText(errno)};
      return false;
    }
    ::close(fd);
    const int error = avformat_alloc_output_context2(&FFormat, nullptr, "mp4", nullptr);
    if (error < 0) {
      why = WriteFailure(error);
      return false;
    }
    FFormat->interrupt_callback = interrupt;
    // faststart reads the file back to move the index before the data: through the file
    // protocol only.
    FFormat->protocol_whitelist = av_strdup("file");
    return true;
  }

  AVFormatContext *Format() const { return FFormat; }

  AVStream *AddStream(const AVStream *source, TReadRefusal &why) {
    AVStream *stream = avformat_new_stream(FFormat, nullptr);
    if (!stream) {
      why = WriteFailure(AVERROR(ENOMEM));
      return nullptr;
    }
    // The turn the source is seen with, as the track's matrix.
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(int32_t)) {
      uint8_t *copy = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, size);
      if (copy) std::memcpy(copy, matrix, size);
    }
    return stream;
  }

  bool Start(TReadRefusal &why) {
    // The muxer opens its url again to move the index: the temporary file's.
    const std::string url = "file:" + FTempPath;
    av_freep(&FFormat->url);
    FFormat->url = av_strdup(url.c_str());
    int error = FFormat->url ? avio_open2(&FFormat->pb, url.c_str(), AVIO_FLAG_WRITE,
                                          &FFormat->interrupt_callback, nullptr)
                             : AVERROR(ENOMEM);
    if (error >= 0) {
      AVDictionary *options = nullptr;
      av_dict_set(&options, "movflags", "+faststart", 0);
      error = avformat_write_header(FFormat, &options);
      av_dict_free(&options);
    }
    if (error < 0) why = WriteFailure(error);
    return error >= 0;
  }

  bool Write(AVPacket *packet, TReadRefusal &why) {
    const int error = av_interleaved_write_frame(FFormat, packet);
    if (error < 0) why = WriteFailure(error);
    return error >= 0;
  }

  bool Finish(TReadRefusal &why) {
    int error = av_write_trailer(FFormat);
    const int closed = avio_closep(&FFormat->pb);
    if (error >= 0) error = closed;
    if (error < 0) {
      why = WriteFailure(error);
      return false;
    }
    if (::rename(FTempPath.c_str(), FTarget.c_str()) != 0) {
      why = {TRefusalKind::CannotOpen, IoErrorText(errno)};
      return false;
    }
    FTempPath.clear();
    return true;
  }

private:
  std::string FTarget;
  std::string FTempPath;
  AVFormatContext *FFormat = nullptr;
};

// Progress throttled to ProgressInterval, and the stop question.
class TWebProgress {
public:
  TWebProgress(const TClipProgress &progress, double total) : FProgress(progress), FTotal(total) {}
  bool Stopped() const { return FProgress.Stop && FProgress.Stop(); }
  void Done(double seconds) {
    if (!FProgress.Progress) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - FLast < ProgressInterval) return;
    FLast = now;
    FProgress.Progress(std::clamp(seconds, 0.0, FTotal), FTotal);
  }
  void Complete() {
    if (FProgress.Progress) FProgress.Progress(FTotal, FTotal);
  }

private:
  const TClipProgress &FProgress;
  const double FTotal;
  std::chrono::steady_clock::time_point FLast = std::chrono::steady_clock::now();
};

// Seconds from the stream's start at a timestamp of the stream.
double SecondsAt(const AVStream *stream, int64_t timestamp) {
  if (timestamp == AV_NOPTS_VALUE) return 0;
  const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  return double(timestamp - start) * av_q2d(stream->time_base);
}

bool CopyStreams(TClipDemux &demux, TWebFile &file, bool muted, TWebProgress &progress, TReadRefusal &why) {
  AVStream *const sources[2] = {demux.Video(), muted ? nullptr : demux.Audio()};
  AVStream *targets[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    if (!sources[i]) continue;
    targets[i] = file.AddStream(sources[i], why);
    if (!targets[i]) return false;
    const int error = avcodec_parameters_copy(targets[i]->codecpar, sources[i]->codecpar);
    if (error < 0) {
      why = WriteFailure(error);
      return false;
    }
    targets[i]->codecpar->codec_tag = 0;
    targets[i]->time_base = sources[i]->time_base;
  }
  if (!file.Start(why)) return false;
  TPacketPtr packet(av_packet_alloc());
  if (!packet) {
    why = WriteFailure(AVERROR(ENOMEM));
    return false;
  }
  for (;;) {
    if (progress.Stopped()) return false;
    const int read = av_read_frame(demux.Format(), packet.get());
    if (read == AVERROR_EOF) break;
    if (read < 0) {
      // A damaged stretch the demuxer cannot pass ends the copy with what came before.
      if (demux.Interrupted()) {
        why = demux.Failure(read);
        return false;
      }
      break;
    }
    const int i = packet->stream_index == demux.VideoIndex()   ? 0
                  : packet->stream_index == demux.AudioIndex() ? 1
                                                               : -1;
    if (i < 0 || !targets[i]) {
      av_packet_unref(packet.get());
      continue;
    }
    if (i == 0) progress.Done(SecondsAt(sources[0], packet->pts));
    av_packet_rescale_ts(packet.get(), sources[i]->time_base, targets[i]->time_base);
    packet->stream_index = targets[i]->index;
    packet->pos = -1;
    if (!file.Write(packet.get(), why)) return false;
  }
  return true;
}

// Decodes one stream and encodes it again; the video and the sound each have one.
class TRecoder {
public:
  virtual ~TRecoder() = default;
  // A packet of the source stream; nullptr at the end.
  bool Feed(const AVPacket *packet, TReadRefusal &why) {
    const int sent = avcodec_send_packet(FDecoder.get(), packet);
    // A damaged packet is passed over, as a player passes it.
    if (sent < 0 && sent != AVERROR_EOF && packet) return true;
    for (;;) {
      const int received = avcodec_receive_frame(FDecoder.get(), FDecoded.get());
      if (received == AVERROR(EAGAIN)) return true;
      if (received == AVERROR_EOF) return packet || Drain(why);
      if (received < 0) {
        if (packet) return true;
        return Drain(why);
      }
      const bool ok = Encode(FDecoded.get(), why);
      av_frame_unref(FDecoded.get());
      if (!ok) return false;
    }
  }

protected:
  // Sends a frame (nullptr: the end) to the encoder and writes what comes out.
  bool Send(AVFrame *frame, TReadRefusal &why) {
    int error = avcodec_send_frame(FEncoder.get(), frame);
    if (error < 0) {
      why = TReadRefusal::Damaged(ClipErrorText(error));
      return false;
    }
    for (;;) {
      error = avcodec_receive_packet(FEncoder.get(), FPacket.get());
      if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return true;
      if (error < 0) {
        why = TReadRefusal::Damaged(ClipErrorText(error));
        return false;
      }
      av_packet_rescale_ts(FPacket.get(), FEncoder->time_base, FTarget->time_base);
      FPacket->stream_index = FTarget->index;
      if (!FFile->Write(FPacket.get(), why)) return false;
    }
  }
  virtual bool Encode(AVFrame *decoded, TReadRefusal &why) = 0;
  // The decoder has given everything: what the encoder still holds.
  virtual bool Drain(TReadRefusal &why) { return Send(nullptr, why); }

  bool OpenEncoder(TReadRefusal &why) {
    if (FFile->Format()->oformat->flags & AVFMT_GLOBALHEADER) FEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(FEncoder.get(), FEncoder->codec, nullptr);
    FPacket.reset(av_packet_alloc());
    FDecoded.reset(av_frame_alloc());
    if (opened < 0 || !FPacket || !FDecoded) {
      why = TReadRefusal::Damaged(ClipErrorText(opened < 0 ? opened : AVERROR(ENOMEM)));
      return false;
    }
    return true;
  }

  // The output's stream for the encoder, once everything else is ready.
  bool AddTarget(AVStream *source, TReadRefusal &why) {
    FTarget = FFile->AddStream(source, why);
    if (!FTarget) return false;
    const int error = avcodec_parameters_from_context(FTarget->codecpar, FEncoder.get());
    if (error < 0) {
      why = WriteFailure(error);
      return false;
    }
    FTarget->time_base = FEncoder->time_base;
    return true;
  }

  TWebFile *FFile = nullptr;
  TCodecContextPtr FDecoder;
  TCodecContextPtr FEncoder;
  AVStream *FTarget = nullptr;
  TPacketPtr FPacket;
  TFramePtr FDecoded;
};

class TVideoRecoder final : public TRecoder {
public:
  ~TVideoRecoder() override { sws_freeContext(FScaler); }

  bool Open(AVStream *source, const TClipHeader &clip, const TWebVersionOptions &options, TWebFile &file,
            TWebProgress &progress, TReadRefusal &why) {
    FFile = &file;
    FSource = source;
    FProgress = &progress;
    FDecoder = OpenClipDecoder(source, DecodeThreads(options), FF_THREAD_FRAME | FF_THREAD_SLICE, why);
    if (!FDecoder) return false;
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
      why = {TRefusalKind::CannotOpen, "no libx264 encoder"};
      return false;
    }
    FEncoder.reset(avcodec_alloc_context3(codec));
    FScaled.reset(av_frame_alloc());
    if (!FEncoder || !FScaled) {
      why = WriteFailure(AVERROR(ENOMEM));
      return false;
    }
    AVCodecContext &encoder = *FEncoder;
    WebVersionSize(clip, options, encoder.width, encoder.height);
    encoder.pix_fmt = AV_PIX_FMT_YUV420P;
    encoder.time_base = source->time_base;
    encoder.framerate = source->avg_frame_rate.num > 0 ? source->avg_frame_rate : source->r_frame_rate;
    encoder.sample_aspect_ratio = FDecoder->sample_aspect_ratio;
    encoder.color_primaries = FDecoder->color_primaries;
    encoder.color_trc = FDecoder->color_trc;
    encoder.colorspace = FDecoder->colorspace;
    encoder.color_range = AVCOL_RANGE_MPEG;
    encoder.thread_count = EncodeThreads(options);
    av_opt_set(encoder.priv_data, "preset", options.Preset.c_str(), 0);
    av_opt_set(encoder.priv_data, "profile", "high", 0);
    av_opt_set_double(encoder.priv_data, "crf", std::clamp(options.Crf, 0, 51), 0);
    if (!OpenEncoder(why)) return false;
    FScaled->format = AV_PIX_FMT_YUV420P;
    FScaled->width = encoder.width;
    FScaled->height = encoder.height;
    const int error = av_frame_get_buffer(FScaled.get(), 0);
    if (error < 0) {
      why = WriteFailure(error);
      return false;
    }
    return AddTarget(source, why);
  }

private:
  bool Encode(AVFrame *decoded, TReadRefusal &why) override {
    int64_t pts = decoded->best_effort_timestamp;
    // A damaged stream's frame out of order is left out; the encoder takes rising times only.
    if (pts == AV_NOPTS_VALUE) pts = FLastPts == AV_NOPTS_VALUE ? 0 : FLastPts + 1;
    if (FLastPts != AV_NOPTS_VALUE && pts <= FLastPts) return true;
    FLastPts = pts;
    FProgress->Done(SecondsAt(FSource, pts));
    AVFrame *frame = decoded;
    if (decoded->format != AV_PIX_FMT_YUV420P || decoded->width != FEncoder->width ||
        decoded->height != FEncoder->height || decoded->color_range == AVCOL_RANGE_JPEG) {
      if (!FScaler || decoded->width != FScalerWidth || decoded->height != FScalerHeight ||
          decoded->format != FScalerFormat) {
        sws_freeContext(FScaler);
        FScaler = ClipScaler(decoded, FEncoder->width, FEncoder->height, AV_PIX_FMT_YUV420P);
        FScalerWidth = decoded->width;
        FScalerHeight = decoded->height;
        FScalerFormat = decoded->format;
        if (!FScaler) {
          why = TReadRefusal::Damaged("unsupported picture format");
          return false;
        }
      }
      const int writable = av_frame_make_writable(FScaled.get());
      if (writable < 0) {
        why = WriteFailure(writable);
        return false;
      }
      sws_scale(FScaler, decoded->data, decoded->linesize, 0, decoded->height, FScaled->data,
                FScaled->linesize);
      frame = FScaled.get();
    }
    frame->pts = pts;
    // The decoder's frame types must not force the encoder's keyframes.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    return Send(frame, why);
  }

  AVStream *FSource = nullptr;
  TWebProgress *FProgress = nullptr;
  TFramePtr FScaled;
  SwsContext *FScaler = nullptr;
  int FScalerWidth = 0, FScalerHeight = 0, FScalerFormat = -1;
  int64_t FLastPts = AV_NOPTS_VALUE;
};

class TAudioRecoder final : public TRecoder {
public:
  ~TAudioRecoder() override {
    swr_free(&FResampler);
    if (FFifo) av_audio_fifo_free(FFifo);
  }

  bool Open(AVStream *source, TWebFile &file, TReadRefusal &why) {
    FFile = &file;
    FSource = source;
    FDecoder = OpenClipDecoder(source, 1, 0, why);
    if (!FDecoder) return false;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    FEncoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    FFrame.reset(av_frame_alloc());
    if (!FEncoder || !FFrame) {
      why = {TRefusalKind::CannotOpen, "no AAC encoder"};
      return false;
    }
    AVCodecContext &encoder = *FEncoder;
    // The source's rate when AAC has it, else 48 kHz; mono stays mono, more becomes stereo.
    encoder.sample_rate = 48000;
    for (const int *rate = codec->supported_samplerates; rate && *rate; ++rate)
      if (*rate == FDecoder->sample_rate) encoder.sample_rate = *rate;
    if (FDecoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&FDecoder->ch_layout, FDecoder->ch_layout.nb_channels);
    av_channel_layout_default(&encoder.ch_layout, FDecoder->ch_layout.nb_channels == 1 ? 1 : 2);
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.bit_rate = WebAudioBitRate;
    encoder.profile = FF_PROFILE_AAC_LOW;
    encoder.time_base = {1, encoder.sample_rate};
    if (!OpenEncoder(why)) return false;
    int error =
        swr_alloc_set_opts2(&FResampler, &encoder.ch_layout, encoder.sample_fmt, encoder.sample_rate,
                            &FDecoder->ch_layout, FDecoder->sample_fmt, FDecoder->sample_rate, 0, nullptr);
    if (error >= 0) error = swr_init(FResampler);
    FFifo = av_audio_fifo_alloc(encoder.sample_fmt, encoder.ch_layout.nb_channels, encoder.frame_size);
    if (error < 0 || !FFifo) {
      why = TReadRefusal::Damaged(ClipErrorText(error < 0 ? error : AVERROR(ENOMEM)));
      return false;
    }
    return true;
  }

  // The output's stream, added once the sound is known to be readable.
  bool AddTarget(TReadRefusal &why) { return TRecoder::AddTarget(FSource, why); }

private:
  bool Encode(AVFrame *decoded, TReadRefusal &why) override {
    // The sound starts where the source's does; after that, sample after sample.
    if (FNextPts == AV_NOPTS_VALUE) {
      const int64_t pts = decoded->best_effort_timestamp;
      FNextPts = pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, FSource->time_base, FEncoder->time_base);
    }
    // A sound whose format changes midway (a damaged stream) is not resampled further.
    if (decoded->sample_rate != FDecoder->sample_rate || decoded->format != FDecoder->sample_fmt ||
        decoded->ch_layout.nb_channels != FDecoder->ch_layout.nb_channels)
      return true;
    return Resample(decoded->extended_data, decoded->nb_samples, why) && Flush(false, why);
  }

  bool Drain(TReadRefusal &why) override {
    return Resample(nullptr, 0, why) && Flush(true, why) && Send(nullptr, why);
  }

  bool Resample(uint8_t **in, int samples, TReadRefusal &why) {
    const int room = swr_get_out_samples(FResampler, samples);
    if (room <= 0) return true;
    uint8_t **out = nullptr;
    int error = av_samples_alloc_array_and_samples(&out, nullptr, FEncoder->ch_layout.nb_channels, room,
                                                   FEncoder->sample_fmt, 0);
    if (error >= 0) {
      const int made = swr_convert(FResampler, out, room, const_cast<const uint8_t **>(in), samples);
      error = made < 0 ? made : av_audio_fifo_write(FFifo, reinterpret_cast<void **>(out), made);
      av_freep(&out[0]);
    }
    av_freep(&out);
    if (error < 0) why = TReadRefusal::Damaged(ClipErrorText(error));
    return error >= 0;
  }

  // Encodes whole frames of the queued samples; at the end also the last, shorter one.
  bool Flush(bool end, TReadRefusal &why) {
    const int size = FEncoder->frame_size;
    while (av_audio_fifo_size(FFifo) >= size || (end && av_audio_fifo_size(FFifo) > 0)) {
      const int samples = std::min(size, av_audio_fifo_size(FFifo));
      av_frame_unref(FFrame.get());
      FFrame->nb_samples = samples;
      FFrame->format = FEncoder->sample_fmt;
      FFrame->sample_rate = FEncoder->sample_rate;
      int error = av_channel_layout_copy(&FFrame->ch_layout, &FEncoder->ch_layout);
      if (error >= 0) error = av_frame_get_buffer(FFrame.get(), 0);
      if (error >= 0 && av_audio_fifo_read(FFifo, reinterpret_cast<void **>(FFrame->data), samples) < samples)
        error = AVERROR_BUG;
      if (error < 0) {
        why = TReadRefusal::Damaged(ClipErrorText(error));
        return false;
      }
      FFrame->pts = FNextPts;
      FNextPts += samples;
      if (!Send(FFrame.get(), why)) return false;
    }
    return true;
  }

  AVStream *FSource = nullptr;
  SwrContext *FResampler = nullptr;
  AVAudioFifo *FFifo = nullptr;
  TFramePtr FFrame;
  int64_t FNextPts = AV_NOPTS_VALUE;
};

bool Transcode(TClipDemux &demux, const TClipHeader &clip, const TWebVersionOptions &options, TWebFile &file,
               TWebProgress &progress, TReadRefusal &why) {
  TVideoRecoder video;
  if (!video.Open(demux.Video(), clip, options, file, progress, why)) return false;
  // A sound that cannot be decoded is left out rather than the clip.
  TAudioRecoder audio;
  TReadRefusal audioWhy;
  const bool audioOpen = !options.Muted && demux.Audio() && audio.Open(demux.Audio(), file, audioWhy);
  if (audioOpen && !audio.AddTarget(why)) return false;
  if (!file.Start(why)) return false;
  TPacketPtr packet(av_packet_alloc());
  if (!packet) {
    why = WriteFailure(AVERROR(ENOMEM));
    return false;
  }
  for (;;) {
    if (progress.Stopped()) return false;
    const int read = av_read_frame(demux.Format(), packet.get());
    if (read < 0) {
      if (read != AVERROR_EOF && demux.Interrupted()) {
        why = demux.Failure(read);
        return false;
      }
      break; // the end, or a damaged stretch the demuxer cannot pass: what came before
    }
    bool ok = true;
    if (packet->stream_index == demux.VideoIndex())
      ok = video.Feed(packet.get(), why);
    else if (audioOpen && packet->stream_index == demux.AudioIndex())
      ok = audio.Feed(packet.get(), why);
    av_packet_unref(packet.get());
    if (!ok) return false;
  }
  if (progress.Stopped()) return false;
  return video.Feed(nullptr, why) && (!audioOpen || audio.Feed(nullptr, why));
}

} // namespace

bool NeedsTranscode(const TClipHeader &clip, const TWebVersionOptions &options) {
  const bool video = clip.VideoCodec == "h264" &&
                     (clip.PixelFormat == "yuv420p" || clip.PixelFormat == "yuvj420p") &&
                     std::min(clip.CodedWidth, clip.CodedHeight) <= options.MaxSize;
  const bool audio = !clip.HasAudio || options.Muted || clip.AudioCodec == "aac";
  return !(video && audio);
}

void WebVersionSize(const TClipHeader &clip, const TWebVersionOptions &options, int &width, int &height) {
  width = clip.CodedWidth;
  height = clip.CodedHeight;
  if (!NeedsTranscode(clip, options) || width <= 0 || height <= 0) return;
  const int cap = std::max(2, options.MaxSize);
  const double scale = std::min(1.0, double(cap) / double(std::min(width, height)));
  // The short side exactly at the cap (or its own size), the long one rounded to the nearest.
  if (width <= height) {
    width = EvenDown(std::min(width, cap));
    height = EvenDown(2.0 * double(std::lround(clip.CodedHeight * scale / 2.0)));
  } else {
    height = EvenDown(std::min(height, cap));
    width = EvenDown(2.0 * double(std::lround(clip.CodedWidth * scale / 2.0)));
  }
}

uint64_t WebVersionMemory(const TClipHeader &clip, const TWebVersionOptions &options) {
  // The demuxer's buffers and index, the muxer's sample tables (about 40 bytes a frame, the
  // sound's frames of 1024 samples at 48 kHz at most) and packets waiting to be interleaved.
  const double frames = clip.Duration * std::max(clip.FrameRate, 30.0) + clip.Duration * 48000 / 1024;
  const uint64_t tables = clip.IndexBytes + uint64_t(frames * 40);
  uint64_t memory = (uint64_t(16) << 20) + tables;
  if (!NeedsTranscode(clip, options)) return memory;
  // The decoder: its reference pictures, the one it decodes and each frame thread's own.
  memory += ClipFrameBytes(clip.PixelFormat, clip.CodedWidth, clip.CodedHeight) *
            uint64_t(16 + 2 + DecodeThreads(options));
  // x264: every frame it holds (look-ahead, references, B-frames, two a thread: the one it
  // encodes and the one it reconstructs) takes the
  // picture with its borders, three half-pixel planes for the motion search and the
  // look-ahead's half-size planes: six bytes a pixel of the bordered size is above it.
  int width, height;
  WebVersionSize(clip, options, width, height);
  const TPresetFrames &preset = FramesOf(options.Preset);
  const uint64_t x264Frames =
      uint64_t(preset.Lookahead + preset.References + preset.BFrames + 2 * EncodeThreads(options) + 2);
  memory += x264Frames * uint64_t(width + 64) * uint64_t(height + 64) * 6;
  // The scaled frame for the encoder, and the sound's decoder, resampler and encoder.
  memory += uint64_t(width) * uint64_t(height) * 3 / 2 + (uint64_t(4) << 20);
  return memory;
}

bool MakeWebVersion(const TClipInput &input, const std::string &targetPath, const TWebVersionOptions &options,
                    const TClipProgress &progress, TReadRefusal &why) {
  why = {};
  TClipInterrupt interrupt;
  interrupt.Stop = progress.Stop;
  TClipDemux demux;
  TClipHeader clip;
  if (!demux.Open(input, interrupt, why) || !demux.ReadHeader(clip, true, why)) return false;
  // The packets the header's reading took wait in the demuxer: the copy starts with them.
  TWebProgress report(progress, clip.Duration);
  TWebFile file;
  const AVIOInterruptCB stop = {[](void *opaque) {
                                  const TWebProgress &p = *static_cast<const TWebProgress *>(opaque);
                                  return int(p.Stopped());
                                },
                                &report};
  if (!file.Create(targetPath, stop, why)) return false;
  const bool made = NeedsTranscode(clip, options) ? Transcode(demux, clip, options, file, report, why)
                                                  : CopyStreams(demux, file, options.Muted, report, why);
  if (!made || !file.Finish(why)) {
    // A stop the caller asked for is no fault of the clip's or the disk's.
    if (report.Stopped()) why = {};
    return false;
  }
  report.Complete();
  return true;
}

} // namespace lorvane
