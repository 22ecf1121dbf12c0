#pragma once
// How much memory decoding a picture takes, judged from its header before anything is
// allocated, for the run's decode budget.
#include <cstdint>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace lorvane {

// The bytes a decode at 1/scale into a thumbnail takes at most, from a header libjpeg has
// read: libjpeg's buffers (for a progressive or otherwise multi-scan file the whole
// coefficient buffer, 128 bytes per 8x8 block of every component, whatever the scale) and
// the rows the thumbnail maker keeps.
uint64_t JpegDecodeMemory(jpeg_decompress_struct &cinfo, int scale);

} // namespace lorvane
