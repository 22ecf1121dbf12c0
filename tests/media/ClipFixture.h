#pragma once
// Clips for the media tests, made at test time with the ffmpeg command, and what the tests
// compare them with: frames ffmpeg decodes on its own, and facts ffprobe reads back.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Bitmap24.h"

namespace lorvane::test {

// The commands' paths on PATH; empty when not there.
const std::string &FfmpegCommand();
const std::string &FfprobeCommand();

// Skips the test, saying why, when clips cannot be made.
#define LORVANE_NEED_FFMPEG()                                                                                \
  if (::lorvane::test::FfmpegCommand().empty() || ::lorvane::test::FfprobeCommand().empty())                 \
  GTEST_SKIP() << "the ffmpeg and ffprobe commands are not on PATH: no clips to test with"

// Runs the program with the arguments and gives what it printed; throws when it fails.
std::string RunProgram(const std::string &program, const std::vector<std::string> &args);
// ffmpeg -hide_banner -loglevel error -y with the arguments.
void RunFfmpeg(const std::vector<std::string> &args);

// The clips the tests make: 320 x 240 at 25 frames a second whose hue turns 60 degrees a
// second (so frames half a second apart differ everywhere), a keyframe every second, three
// seconds long with a 440 Hz tone unless the name says otherwise.
enum class TClipKind {
  H264Aac,             // MP4: H.264 (with B-frames) and AAC, as a phone writes it
  H264Silent,          // MP4: H.264 without sound
  H264Matroska,        // Matroska: H.264 and AAC
  HevcMov,             // MOV: HEVC tagged hvc1 and AAC, as an iPhone writes it
  Vp9Webm,             // WebM: VP9 and Opus
  MjpegAvi,            // AVI: Motion JPEG and 16-bit PCM
  H264TenBit,          // MP4: H.264 High 10 (yuv420p10le) and AAC
  TurnedClockwise,     // H264Aac with a display matrix turning it 90 degrees clockwise
  TurnedAnticlockwise, // the same, turned anticlockwise
  Short,               // H264Aac of 1.2 seconds
};
const char *ClipKindName(TClipKind kind);
inline void PrintTo(TClipKind kind, std::ostream *out) { *out << ClipKindName(kind); }
// The clip's file name ("clip.mp4", ...).
std::string ClipFileName(TClipKind kind);
// Makes the clip in folder; returns its path.
std::string MakeClip(const std::string &folder, TClipKind kind);

inline constexpr int ClipWidth = 320;
inline constexpr int ClipHeight = 240;
inline constexpr double ClipSeconds = 3.0;

// The frame ffmpeg shows at seconds (turned as ffmpeg turns it), width x height as seen, in
// BGR converted as the poster is.
TBitmap24 FfmpegFrame(const std::string &clip, double seconds, int width, int height);
// The peak signal-to-noise ratio of two bitmaps of one size, in decibels (99 when equal).
double Psnr(const TBitmap24 &a, const TBitmap24 &b);

// A Motion Photo as a phone writes it: a width x height JPEG whose XMP's MicroVideoOffset
// names the clip appended to it (the clip file's bytes); returns its path (folder/name).
std::string MakeMotionPhoto(const std::string &folder, const std::string &name, const std::string &clip,
                            int width = 320, int height = 240);

// The file's top-level box types in order ("ftyp", "moov", "mdat").
std::vector<std::string> TopLevelBoxes(const std::string &path);
// The MD5 of the bytes of the first video stream's packets.
std::string VideoPacketsMd5(const std::string &path);
// One entry of ffprobe's for one stream ("v:0", "profile"), as printed.
std::string ProbeStream(const std::string &path, const std::string &stream, const std::string &entry);

} // namespace lorvane::test
