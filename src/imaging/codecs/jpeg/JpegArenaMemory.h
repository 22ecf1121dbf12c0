#pragma once
// Hands a libjpeg decompressor's large image memory (sample and coefficient strips, the
// whole-image coefficient buffer of a progressive file) to a TDecodeArena.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "DecodeArena.h"

namespace lorvane {

// Call right after jpeg_create_decompress, with a picture open on arena until the
// decompressor is destroyed. Small objects and the permanent pool stay with libjpeg's
// own manager. Every array is held in memory: a request past the decompressor's
// max_memory_to_use fails as libjpeg's own manager does without backing store.
void UseDecodeArena(jpeg_decompress_struct &cinfo, TDecodeArena &arena);

} // namespace lorvane
