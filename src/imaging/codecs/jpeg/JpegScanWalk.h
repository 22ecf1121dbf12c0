#pragma once
// Finds the scans of a progressive JPEG that a reduced decode never uses. At 1/8 scale
// libjpeg turns a component's 8 x 8 block into one pixel from its DC coefficient alone, so
// that component's AC scans (often most of the file) need not be read at all. Plain C
// types only: the decoder calls it between libjpeg's setjmp and a possible jump.
#include <cstddef>
#include <cstdint>

namespace lorvane {

struct TByteRange {
  uint64_t Begin, End; // [Begin, End) in the file
};

// Reads up to size bytes at offset into buffer; the count read, 0 at the end or on error.
using TReadAtFunction = size_t (*)(void *context, uint64_t offset, uint8_t *buffer, size_t size);

struct TScanWalkInput {
  TReadAtFunction ReadAt;
  void *Context;
  // dcOnly[id]: the decode uses nothing but the DC coefficient of component id.
  const bool *DcOnly; // 256 entries
  uint8_t *Block;     // working buffer of BlockBytes
  size_t BlockBytes;
};

// Walks the whole stream from its start marker to its end marker and stores in unused
// the scans that hold only AC coefficients of DC-only components, each from its SOS
// marker to the next marker (fill bytes included). Returns how many, or -1 when the stream
// is not a clean sequence of segments and scans ending at EOI (damaged or truncated: the
// caller then reads everything, as before) or has more than capacity such scans.
int FindUnusedScans(const TScanWalkInput &input, TByteRange *unused, int capacity);

} // namespace lorvane
