#include "ClipHeader.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include "ClipDemux.h"
#include "EmbeddedCaption.h"
#include "ImageSource.h"

namespace lorvane {

namespace {

// Reads "YYYY-MM-DD?HH:MM:SS" (any one separator between date and time), optional fractions
// of a second, then "Z", "+HHMM", "+HH:MM", "+HH" or nothing. zone is 'Z', 'o' (an offset)
// or 0 (none).
bool ReadIsoTime(const std::string &text, std::tm &time, char &zone) {
  int year, month, day, hour, minute, second, used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%*1[T ]%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                  &second, &used) != 6 ||
      used != 19)
    return false;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return false;
  size_t at = size_t(used);
  if (at < text.size() && text[at] == '.')
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9';)
      ++at;
  const std::string rest = text.substr(at);
  if (rest.empty())
    zone = 0;
  else if (rest == "Z")
    zone = 'Z';
  else if ((rest[0] == '+' || rest[0] == '-') && rest.size() >= 3)
    zone = 'o';
  else
    return false;
  time = {};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return true;
}

std::string ExifTime(const std::tm &time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  return text;
}

std::string Tag(const AVDictionary *tags, const char *key) {
  const AVDictionaryEntry *entry = av_dict_get(tags, key, nullptr, 0);
  return entry && entry->value ? entry->value : std::string();
}

// Degrees clockwise a display matrix turns the picture, to the nearest quarter: FFmpeg
// gives the turn anticlockwise.
int ClockwiseRotation(const AVStream *stream) {
  size_t size = 0;
  const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t)) return 0;
  const double anticlockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
  if (std::isnan(anticlockwise)) return 0;
  const int quarters = int(std::lround(-anticlockwise / 90.0)) % 4;
  return (quarters + 4) % 4 * 90;
}

int OrientationOf(int rotation) { return rotation == 90 ? 6 : rotation == 180 ? 3 : rotation == 270 ? 8 : 1; }

double Rate(AVRational rate) { return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0; }

bool CheckPixels(int width, int height, TReadRefusal &why) {
  if (width > 0 && height > 0 && uint64_t(width) * uint64_t(height) > MaxImagePixels) {
    why = TReadRefusal::TooManyPixels(uint64_t(width), uint64_t(height), MaxImagePixels);
    return false;
  }
  return true;
}

} // namespace

namespace {

// "+09:00" for seconds east of UTC.
std::string OffsetText(long seconds) {
  const long minutes = (seconds < 0 ? -seconds : seconds) / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02ld:%02ld", seconds < 0 ? '-' : '+', minutes / 60 % 100,
                minutes % 60);
  return text;
}

// Seconds east of UTC of a time's "+HHMM", "+HH:MM" or "+HH" after its 19 characters.
bool ReadOffset(const std::string &text, long &seconds) {
  const size_t at = text.find_first_of("+-", 19);
  if (at == std::string::npos) return false;
  int hours = 0, minutes = 0;
  if (std::sscanf(text.c_str() + at + 1, "%2d:%2d", &hours, &minutes) < 1 &&
      std::sscanf(text.c_str() + at + 1, "%2d%2d", &hours, &minutes) < 1)
    return false;
  seconds = (long(hours) * 3600 + long(minutes) * 60) * (text[at] == '+' ? 1 : -1);
  return true;
}

// The date taken as local time where it was written, and its offset (empty when unknown).
bool TakenTime(const std::string &appleDate, const std::string &creationTime, std::tm &taken,
               std::string &offset) {
  char zone;
  long seconds = 0;
  if (!appleDate.empty() && ReadIsoTime(appleDate, taken, zone)) {
    offset = zone == 'Z'                                     ? "+00:00"
             : zone == 'o' && ReadOffset(appleDate, seconds) ? OffsetText(seconds)
                                                             : "";
    return true;
  }
  std::tm time;
  if (creationTime.empty() || !ReadIsoTime(creationTime, time, zone)) return false;
  if (zone == 0) {
    taken = time;
    offset.clear();
    return true;
  }
  // An offset other than UTC's is rare in creation_time; both count as the time in UTC
  // after the offset is taken off.
  time_t utc = timegm(&time);
  if (zone == 'o') {
    if (!ReadOffset(creationTime, seconds)) return false;
    utc -= seconds;
  }
  if (!localtime_r(&utc, &taken)) return false;
  offset = OffsetText(taken.tm_gmtoff);
  return true;
}

} // namespace

std::string ClipDateTaken(const std::string &appleDate, const std::string &creationTime) {
  std::tm taken;
  std::string offset;
  return TakenTime(appleDate, creationTime, taken, offset) ? ExifTime(taken) : std::string();
}

std::string ClipDateOffset(const std::string &appleDate, const std::string &creationTime) {
  std::tm taken;
  std::string offset;
  return TakenTime(appleDate, creationTime, taken, offset) ? offset : std::string();
}

bool TClipDemux::ReadHeader(TClipHeader &header, bool analyse, TReadRefusal &why) {
  header = TClipHeader();
  AVStream *const video = Video();
  if (!video) {
    why = Audio() ? TReadRefusal::NoStill("audio only") : TReadRefusal::Damaged("no video stream");
    return false;
  }
  // A frame size the container claims is checked before any decoder allocates one.
  const AVCodecParameters *const codec = video->codecpar;
  if (!CheckPixels(codec->width, codec->height, why)) return false;
  if (analyse) {
    // The decoders that read the parameters refuse oversized frames too (a sequence header
    // may claim more than the container did).
    std::vector<AVDictionary *> options(FFormat->nb_streams, nullptr);
    for (AVDictionary *&streamOptions : options)
      av_dict_set_int(&streamOptions, "max_pixels", int64_t(MaxImagePixels), 0);
    const int error = avformat_find_stream_info(FFormat, options.data());
    for (AVDictionary *&streamOptions : options)
      av_dict_free(&streamOptions);
    if (error < 0) {
      why = Failure(error);
      return false;
    }
    if (!CheckPixels(codec->width, codec->height, why)) return false;
  }
  if (codec->width <= 0 || codec->height <= 0) {
    why = TReadRefusal::Damaged("no picture size");
    return false;
  }

  double duration = 0;
  if (FFormat->duration != AV_NOPTS_VALUE && FFormat->duration > 0)
    duration = double(FFormat->duration) / AV_TIME_BASE;
  else if (video->duration != AV_NOPTS_VALUE && video->duration > 0)
    duration = double(video->duration) * av_q2d(video->time_base);
  if (!(duration <= MaxClipSeconds)) {
    why = TReadRefusal::Damaged("a duration of " + std::to_string(int64_t(duration)) + " s");
    return false;
  }

  header.Container = FFormat->iformat->name;
  header.Duration = duration;
  header.CodedWidth = codec->width;
  header.CodedHeight = codec->height;
  header.Rotation = ClockwiseRotation(video);
  header.Orientation = OrientationOf(header.Rotation);
  const bool turned = header.Rotation == 90 || header.Rotation == 270;
  header.Width = turned ? codec->height : codec->width;
  header.Height = turned ? codec->width : codec->height;
  std::string created = Tag(FFormat->metadata, "creation_time");
  if (created.empty()) created = Tag(video->metadata, "creation_time");
  const std::string appleDate = Tag(FFormat->metadata, "com.apple.quicktime.creationdate");
  header.DateTaken = ClipDateTaken(appleDate, created);
  header.DateOffset = ClipDateOffset(appleDate, created);
  header.Title = CaptionText(Tag(FFormat->metadata, "title"));
  header.VideoCodec = avcodec_get_name(codec->codec_id);
  if (codec->format >= 0) {
    const AVPixFmtDescriptor *format = av_pix_fmt_desc_get(AVPixelFormat(codec->format));
    if (format) {
      header.PixelFormat = format->name;
      header.BitDepth = format->comp[0].depth;
    }
  }
  header.FrameRate =
      Rate(video->avg_frame_rate) > 0 ? Rate(video->avg_frame_rate) : Rate(video->r_frame_rate);
  if (const AVStream *audio = Audio()) {
    header.HasAudio = true;
    header.AudioCodec = avcodec_get_name(audio->codecpar->codec_id);
  }
  header.ContentIdentifier = Tag(FFormat->metadata, "com.apple.quicktime.content.identifier");
  // Each sample's index entry, and the container's own tables of sizes, times and chunks.
  for (const AVStream *stream : {video, Audio()})
    if (stream) header.IndexBytes += uint64_t(avformat_index_get_entries_count(stream)) * 48;
  return true;
}

bool ReadClipHeader(const TClipInput &input, TClipHeader &header, TReadRefusal &why) {
  why = {};
  header = TClipHeader();
  TClipDemux demux;
  return demux.Open(input, TClipInterrupt::Within(ClipReadSeconds), why) &&
         demux.ReadHeader(header, true, why);
}

} // namespace lorvane
