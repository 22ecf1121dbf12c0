#pragma once
// How much memory decoding a picture takes, judged from its header before anything is
// allocated, for the run's decode budget.
#include <cstdint>

#include "JpegDecoder.h"

namespace lorvane {

// The bytes a full-scale decode into a thumbnail takes at most: libjpeg's buffers (for a
// progressive or otherwise multi-scan file the whole coefficient buffer, 128 bytes per
// 8x8 block of every component) and the rows the thumbnail maker keeps. 0 when the data
// has no readable header (the decode then fails at once, taking next to nothing).
uint64_t EstimateDecodeMemory(const TJpegInput &input);

} // namespace lorvane
