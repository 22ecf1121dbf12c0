#include "JpegScanWalk.h"

#include <cstring>

namespace lorvane {

namespace {

// Reads the stream forwards through the caller's block.
class TWalker {
public:
  explicit TWalker(const TScanWalkInput &input) : FIn(input) {}

  uint64_t Pos() const { return FBlockStart + FAt; }

  // The next byte, or -1 at the end.
  int Byte() {
    if (FAt == FCount && !Refill()) return -1;
    return FIn.Block[FAt++];
  }

  bool Skip(uint64_t count) {
    const uint64_t inBlock = FCount - FAt;
    if (count <= inBlock) {
      FAt += size_t(count);
      return true;
    }
    FBlockStart += FCount + (count - inBlock);
    FAt = FCount = 0;
    return true;
  }

  // Moves to the next 0xFF byte and past it; false at the end.
  bool PastNextFF() {
    for (;;) {
      if (FAt == FCount && !Refill()) return false;
      const void *hit = std::memchr(FIn.Block + FAt, 0xFF, FCount - FAt);
      if (hit) {
        FAt = size_t(static_cast<const uint8_t *>(hit) - FIn.Block) + 1;
        return true;
      }
      FAt = FCount;
    }
  }

private:
  bool Refill() {
    FBlockStart += FCount;
    FAt = 0;
    FCount = FIn.ReadAt(FIn.Context, FBlockStart, FIn.Block, FIn.BlockBytes);
    return FCount > 0;
  }

  const TScanWalkInput &FIn;
  uint64_t FBlockStart = 0;
  size_t FAt = 0, FCount = 0;
};

constexpr int MarkerSoi = 0xD8, MarkerEoi = 0xD9, MarkerSos = 0xDA;

bool IsRestart(int code) { return code >= 0xD0 && code <= 0xD7; }

// After an SOS segment: moves past its entropy-coded data to the marker that ends it,
// and returns that marker's code with start holding the offset of its first 0xFF (fill
// bytes included); -1 when the data runs to the end.
int EndOfScanData(TWalker &walk, uint64_t &start) {
  for (;;) {
    if (!walk.PastNextFF()) return -1;
    start = walk.Pos() - 1;
    int code = walk.Byte();
    while (code == 0xFF)
      code = walk.Byte();
    if (code < 0) return -1;
    if (code != 0 && !IsRestart(code)) return code; // 0 is a stuffed byte of data
  }
}

} // namespace

int FindUnusedScans(const TScanWalkInput &input, TByteRange *unused, int capacity) {
  TWalker walk(input);
  if (walk.Byte() != 0xFF || walk.Byte() != MarkerSoi) return -1;
  int count = 0;
  // The marker about to be read, when scan data has already read it.
  int pending = -1;
  uint64_t markerStart = 0;
  for (;;) {
    int code = pending;
    pending = -1;
    if (code < 0) {
      markerStart = walk.Pos();
      if (walk.Byte() != 0xFF) return -1;
      code = walk.Byte();
      while (code == 0xFF)
        code = walk.Byte();
      if (code < 0) return -1;
    }
    if (code == MarkerEoi) return count;
    // Markers without a segment have no place between segments.
    if (code == 0 || code == 0x01 || code == MarkerSoi || IsRestart(code)) return -1;
    const int high = walk.Byte(), low = walk.Byte();
    if (high < 0 || low < 0) return -1;
    const int length = high << 8 | low;
    if (length < 2) return -1;
    if (code != MarkerSos) {
      if (!walk.Skip(uint64_t(length - 2))) return -1;
      continue;
    }
    // SOS: components, then Ss, Se, Ah/Al.
    const int components = walk.Byte();
    if (components < 1 || components > 4 || length != 6 + 2 * components) return -1;
    bool onlyDcOnly = true;
    for (int i = 0; i < components; ++i) {
      const int id = walk.Byte();
      if (id < 0 || walk.Byte() < 0) return -1;
      onlyDcOnly = onlyDcOnly && input.DcOnly[id];
    }
    const int spectralStart = walk.Byte();
    if (spectralStart < 0 || walk.Byte() < 0 || walk.Byte() < 0) return -1;
    const uint64_t scanStart = markerStart;
    uint64_t next = 0;
    pending = EndOfScanData(walk, next);
    if (pending < 0) return -1;
    markerStart = next;
    if (spectralStart > 0 && onlyDcOnly) {
      if (count > 0 && unused[count - 1].End == scanStart)
        unused[count - 1].End = next; // one range for scans that follow each other
      else if (count == capacity)
        return -1;
      else
        unused[count++] = TByteRange{scanStart, next};
    }
  }
}

} // namespace lorvane
