#include "ClipDemux.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "ImageSource.h"
#include "IoError.h"
#include "MessageText.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

// FFmpeg reads the input through a buffer of this size.
constexpr int IoBufferBytes = 64 * 1024;
// The container is recognised from at most this many first bytes.
constexpr int ProbeBytes = 1 << 20;
// Reading the streams' parameters decodes at most this many bytes and this much time of the
// clip: a phone's clip states everything in its first frames.
constexpr int64_t AnalyseBytes = 4 << 20;
constexpr int64_t AnalyseMicroseconds = 3 * int64_t(AV_TIME_BASE);
// A phone's MOV has a video, a sound and a few metadata tracks; a container claiming more
// streams than this is not a clip of ours.
constexpr int MaxClipStreams = 32;

// The demuxers of the containers clips come in; every other content is not a clip.
bool IsClipContainer(const AVInputFormat *format) {
  static const char *const names[] = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "avi"};
  if (!format || !format->name) return false;
  for (const char *name : names)
    if (std::strcmp(format->name, name) == 0) return true;
  return false;
}

// A container never opens another file or address on its own (external references, playlists).
int RefuseOpen(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **) {
  return AVERROR(EPERM);
}

std::string CannotOpenReason(const std::string &path, int error) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return MessageText(S_ISDIR(st.st_mode) ? msg::ReasonFolder : msg::ReasonNotRegular);
  return IoErrorText(error);
}

} // namespace

std::string ClipErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

TClipDemux::~TClipDemux() {
  avformat_close_input(&FFormat);
  if (FIo) av_freep(&FIo->buffer);
  avio_context_free(&FIo);
  if (FFile) std::fclose(FFile);
}

int TClipDemux::ReadPacket(void *opaque, uint8_t *buffer, int size) {
  TClipDemux &self = *static_cast<TClipDemux *>(opaque);
  if (self.FInterrupt.Fired()) return AVERROR_EXIT;
  const uint64_t left = self.FLength - self.FPosition;
  if (left == 0 || size <= 0) return AVERROR_EOF;
  const size_t want = left < uint64_t(size) ? size_t(left) : size_t(size);
  if (self.FData) {
    std::memcpy(buffer, self.FData + self.FPosition, want);
    self.FPosition += want;
    return int(want);
  }
  ssize_t got;
  do {
    got = ::pread(::fileno(self.FFile), buffer, want, off_t(self.FOffset + self.FPosition));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    self.FReadError = errno;
    return AVERROR(self.FReadError);
  }
  if (got == 0) return AVERROR_EOF; // the file is shorter than it was
  self.FPosition += uint64_t(got);
  return int(got);
}

int64_t TClipDemux::Seek(void *opaque, int64_t offset, int whence) {
  TClipDemux &self = *static_cast<TClipDemux *>(opaque);
  const int64_t length = int64_t(self.FLength);
  int64_t to;
  switch (whence & ~AVSEEK_FORCE) {
  case AVSEEK_SIZE:
    return length;
  case SEEK_SET:
    to = offset;
    break;
  case SEEK_CUR:
    to = int64_t(self.FPosition) + offset;
    break;
  case SEEK_END:
    to = length + offset;
    break;
  default:
    return AVERROR(EINVAL);
  }
  if (to < 0 || to > length) return AVERROR(EINVAL);
  self.FPosition = uint64_t(to);
  return to;
}

int TClipDemux::InterruptCallback(void *opaque) { return static_cast<TClipDemux *>(opaque)->Interrupted(); }

TReadRefusal TClipDemux::Failure(int error) const {
  if (FInterrupt.Stop && FInterrupt.Stop()) return {};
  if (FInterrupt.Fired()) return TReadRefusal::Damaged("timed out");
  if (FReadError) return {TRefusalKind::CannotOpen, IoErrorText(FReadError)};
  return TReadRefusal::Damaged(ClipErrorText(error));
}

bool TClipDemux::Open(const TClipInput &input, TClipInterrupt interrupt, TReadRefusal &why) {
  FInterrupt = std::move(interrupt);
  if (input.Path.empty()) {
    FData = input.Data;
    FLength = input.Data ? input.Size : 0;
  } else {
    errno = 0;
    FFile = OpenSourceFile(input.Path);
    struct stat st;
    if (!FFile || ::fstat(::fileno(FFile), &st) != 0) {
      why = {TRefusalKind::CannotOpen, CannotOpenReason(input.Path, errno)};
      return false;
    }
    const uint64_t size = uint64_t(st.st_size);
    if (input.Offset > 0 && input.Offset >= size) {
      why = TReadRefusal::Damaged("the clip's range lies past the file's end");
      return false;
    }
    FOffset = input.Offset;
    FLength = size - input.Offset;
    if (input.Length != 0 && input.Length < FLength) FLength = input.Length;
  }
  if (FLength == 0) {
    why = {TRefusalKind::NotAPicture, {}};
    return false;
  }

  uint8_t *const buffer = static_cast<uint8_t *>(av_malloc(IoBufferBytes));
  if (buffer) FIo = avio_alloc_context(buffer, IoBufferBytes, 0, this, ReadPacket, nullptr, Seek);
  if (!FIo) {
    av_free(buffer);
    why = TReadRefusal::Damaged(ClipErrorText(AVERROR(ENOMEM)));
    return false;
  }
  const AVInputFormat *format = nullptr;
  const int score = av_probe_input_buffer2(FIo, &format, nullptr, nullptr, 0, ProbeBytes);
  if (score < 0 || !IsClipContainer(format)) {
    why = FReadError || FInterrupt.Fired() ? Failure(score) : TReadRefusal{TRefusalKind::NotAPicture, {}};
    return false;
  }

  FFormat = avformat_alloc_context();
  if (!FFormat) {
    why = TReadRefusal::Damaged(ClipErrorText(AVERROR(ENOMEM)));
    return false;
  }
  FFormat->pb = FIo;
  FFormat->interrupt_callback = {InterruptCallback, this};
  FFormat->probesize = AnalyseBytes;
  FFormat->max_analyze_duration = AnalyseMicroseconds;
  FFormat->max_streams = MaxClipStreams;
  FFormat->io_open = RefuseOpen;
  // On failure avformat_open_input frees the context and clears the pointer.
  const int error = avformat_open_input(&FFormat, nullptr, format, nullptr);
  if (error < 0) {
    why = Failure(error);
    return false;
  }

  // The picture is the largest video stream that is not a cover picture; the sound, the
  // stream FFmpeg finds best beside it. Everything else is never read.
  int64_t largest = -1;
  for (unsigned i = 0; i < FFormat->nb_streams; ++i) {
    const AVStream *stream = FFormat->streams[i];
    const AVCodecParameters *codec = stream->codecpar;
    if (codec->codec_type != AVMEDIA_TYPE_VIDEO || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
      continue;
    const int64_t pixels =
        int64_t(codec->width > 0 ? codec->width : 0) * (codec->height > 0 ? codec->height : 0);
    if (pixels > largest) {
      largest = pixels;
      FVideo = int(i);
    }
  }
  const int audio = av_find_best_stream(FFormat, AVMEDIA_TYPE_AUDIO, -1, FVideo, nullptr, 0);
  FAudio = audio >= 0 ? audio : -1;
  for (unsigned i = 0; i < FFormat->nb_streams; ++i)
    if (int(i) != FVideo && int(i) != FAudio) FFormat->streams[i]->discard = AVDISCARD_ALL;
  return true;
}

TCodecContextPtr OpenClipDecoder(const AVStream *stream, int threads, int threadType, TReadRefusal &why) {
  const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    why =
        TReadRefusal::NoStill(std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
    return nullptr;
  }
  TCodecContextPtr context(avcodec_alloc_context3(codec));
  int error = context ? avcodec_parameters_to_context(context.get(), stream->codecpar) : AVERROR(ENOMEM);
  if (error >= 0) {
    context->pkt_timebase = stream->time_base;
    context->thread_count = threads > 1 ? threads : 1;
    context->thread_type = threadType;
    context->max_pixels = int64_t(MaxImagePixels);
    error = avcodec_open2(context.get(), codec, nullptr);
  }
  if (error < 0) {
    why = TReadRefusal::Damaged(ClipErrorText(error));
    return nullptr;
  }
  return context;
}

SwsContext *ClipScaler(const AVFrame *frame, int width, int height, AVPixelFormat format) {
  // Bicubic weights spread over the source when it shrinks (an area-like filter then), and
  // the chroma is interpolated at full resolution before the conversion to RGB.
  SwsContext *scaler =
      sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height, format,
                     SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!scaler) return nullptr;
  int *inTable, *outTable, inRange, outRange, brightness, contrast, saturation;
  if (sws_getColorspaceDetails(scaler, &inTable, &inRange, &outTable, &outRange, &brightness, &contrast,
                               &saturation) >= 0) {
    int space;
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
      space = SWS_CS_ITU709;
      break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      space = SWS_CS_BT2020;
      break;
    case AVCOL_SPC_FCC:
      space = SWS_CS_FCC;
      break;
    case AVCOL_SPC_SMPTE240M:
      space = SWS_CS_SMPTE240M;
      break;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      space = SWS_CS_ITU601;
      break;
    default:
      space = frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
    const AVPixFmtDescriptor *out = av_pix_fmt_desc_get(format);
    const bool yuvOut = out && !(out->flags & AV_PIX_FMT_FLAG_RGB);
    if (frame->color_range == AVCOL_RANGE_JPEG) inRange = 1;
    sws_setColorspaceDetails(scaler, sws_getCoefficients(space), inRange,
                             yuvOut ? sws_getCoefficients(space) : outTable, yuvOut ? 0 : outRange,
                             brightness, contrast, saturation);
  }
  return scaler;
}

uint64_t ClipFrameBytes(const std::string &pixelFormat, int width, int height) {
  // Decoders allocate aligned planes with an edge for motion vectors pointing outside.
  const int paddedWidth = FFALIGN(width, 64) + 64, paddedHeight = FFALIGN(height, 64) + 64;
  const AVPixelFormat format = pixelFormat.empty() ? AV_PIX_FMT_NONE : av_get_pix_fmt(pixelFormat.c_str());
  const int bytes =
      format == AV_PIX_FMT_NONE ? -1 : av_image_get_buffer_size(format, paddedWidth, paddedHeight, 64);
  // Unknown: as much as 16-bit 4:4:4, the widest a clip's decoder gives.
  return bytes > 0 ? uint64_t(bytes) : uint64_t(paddedWidth) * uint64_t(paddedHeight) * 6;
}

} // namespace lorvane
