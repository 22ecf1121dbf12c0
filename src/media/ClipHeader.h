#pragma once
// What a clip's container says of it, read once: how long it runs, how it is seen (its
// size with the display matrix's turn applied), when it was taken, and what its streams
// are, which decides whether its web version can be a stream copy.
#include <cstdint>
#include <string>

#include "ClipInput.h"
#include "ReadRefusal.h"

namespace lorvane {

// No clip runs longer than a day: phones and cameras split their recordings into files of
// minutes, and a header that claims more is damaged (or hostile) far more likely than a
// day-long film, whose web version would take hours anyway.
inline constexpr double MaxClipSeconds = 24.0 * 60.0 * 60.0;

struct TClipHeader {
  std::string Container; // the demuxer's name: "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "avi"
  double Duration = 0;   // seconds; 0 when the container does not say
  int Width = 0;         // the displayed size: the coded size turned by Rotation
  int Height = 0;
  int CodedWidth = 0; // the size of the decoded pictures
  int CodedHeight = 0;
  int Rotation = 0;    // degrees clockwise the picture is turned to be seen: 0, 90, 180, 270
  int Orientation = 1; // the EXIF orientation of the same turn: 1, 6, 3 or 8
  // When it was taken, as EXIF writes DateTimeOriginal ("2024:05:01 13:45:10"): Apple's
  // creation date in the local time it was written with, else the container's creation time
  // (UTC) in this machine's time zone; empty when neither is there or readable.
  std::string DateTaken;
  // DateTaken's offset from UTC as EXIF writes OffsetTimeOriginal ("+09:00"); empty for a
  // time written without a zone.
  std::string DateOffset;
  // The container's title tag as a caption (CaptionText); empty when it has none.
  std::string Title;
  std::string VideoCodec;  // FFmpeg's names: "h264", "hevc", "vp9", "mjpeg"
  std::string AudioCodec;  // "aac", "opus"; empty without sound
  std::string PixelFormat; // "yuv420p", "yuv420p10le"; empty when unknown
  int BitDepth = 0;        // bits of a luma sample; 0 when unknown
  double FrameRate = 0;    // frames a second, on average; 0 when unknown
  bool HasAudio = false;
  // Apple's content identifier, which pairs a Live Photo's clip with its still.
  std::string ContentIdentifier;
  // Bytes the demuxer holds for the clip's tables (its sample index), open or decoding.
  uint64_t IndexBytes = 0;
};

// Reads the header of a clip recognised by its content (MP4, MOV, M4V, 3GP, WebM, Matroska,
// AVI). False with why: NotAPicture for any other content, NoStill("audio only") for a file
// of sound alone, TooManyPixels for a frame larger than MaxImagePixels, Damaged (FFmpeg's
// word) for a header that cannot be read or claims more than MaxClipSeconds, CannotOpen
// when the file cannot be read. Reads are bounded by the input's range and the probe by
// size, time and the number of streams.
bool ReadClipHeader(const TClipInput &input, TClipHeader &header, TReadRefusal &why);

} // namespace lorvane

namespace lorvane {

// The date taken from a clip's tags, as EXIF writes it: appleDate (Apple's
// "com.apple.quicktime.creationdate", "2024-05-01T13:45:10+0900") in the local time it
// was written with when readable, else creationTime ("2024-05-01T04:45:10.000000Z", UTC)
// in this machine's time zone; a time with no zone stays as written. Empty when neither reads.
std::string ClipDateTaken(const std::string &appleDate, const std::string &creationTime);
// That date's offset from UTC ("+09:00"): the Apple date's own, else this machine's at the
// creation time; empty for a time with no zone and for no date.
std::string ClipDateOffset(const std::string &appleDate, const std::string &creationTime);

} // namespace lorvane
