#pragma once
// A clip's web version: an MP4 that every browser plays (H.264 High, 8-bit 4:2:0, AAC-LC)
// with its index before its data ("faststart"), so that playback starts before the whole
// file has arrived. A clip that is such already is put into the MP4 as it is (stream copy);
// any other is decoded and encoded again, no larger than a cap on its short side.
#include <cstdint>
#include <functional>
#include <string>

#include "ClipHeader.h"
#include "ClipInput.h"
#include "ReadRefusal.h"

namespace lorvane {

struct TWebVersionOptions {
  int MaxSize = 1080;              // the short side at most, in pixels
  int Crf = 23;                    // x264's constant rate factor
  std::string Preset = "veryfast"; // x264's preset
  bool Muted = false;              // leave the sound out
  // The encoder's threads; the decoder takes a quarter as many (at least one).
  int Threads = 1;
};

struct TClipProgress {
  // Seconds of the clip done of its seconds in all: at most every 100 ms while it runs, and
  // once when the file is complete. May be empty.
  std::function<void(double done, double total)> Progress;
  // True to stop; asked before each frame (and while a file is read or written), so a stop
  // ends the work within a frame's time. May be empty.
  std::function<bool()> Stop;
};

// The source's bit rate is kept when it is copied; the encoded version's sound.
inline constexpr int WebAudioBitRate = 128000;

// True when the web version is encoded; false when the clip's streams are copied: H.264 in
// yuv420p or yuvj420p, no taller than MaxSize on its short side, with AAC sound, none, or
// sound that is left out.
bool NeedsTranscode(const TClipHeader &clip, const TWebVersionOptions &options);

// The coded size of the web version's picture: the clip's own when copied, else scaled to
// at most MaxSize on its short side, both sides even.
void WebVersionSize(const TClipHeader &clip, const TWebVersionOptions &options, int &width, int &height);

// The bytes making the web version holds at most, estimated from the header: the decoder's
// frames, x264's look-ahead, reference and threads' frames at the output size, the tables
// of the demuxer and the muxer, and the buffers between them.
uint64_t WebVersionMemory(const TClipHeader &clip, const TWebVersionOptions &options);

// Writes the web version of input to targetPath (replacing it only once complete; a failed
// or stopped run leaves nothing behind). The display matrix is kept as the output stream's
// metadata, so players turn the picture as they turned the source's. True when written;
// false with why for a clip that cannot be read or a file that cannot be written, and false
// with no refusal when progress.Stop asked to stop.
bool MakeWebVersion(const TClipInput &input, const std::string &targetPath, const TWebVersionOptions &options,
                    const TClipProgress &progress, TReadRefusal &why);

} // namespace lorvane
