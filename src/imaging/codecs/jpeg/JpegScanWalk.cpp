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

constexpr int MarkerSof2 = 0xC2, MarkerDht = 0xC4;

// The frame markers: SOF0 to SOF15 but DHT, JPG and DAC.
bool IsFrame(int code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

struct TScan {
  int Components = 0;
  int Ids[4] = {};
  int Tables[4] = {}; // the AC table of each
  int Ss = 0, Se = 0, Ah = 0, Al = 0;
};

// The progressive frame's components and the progression of their coefficients so far, as
// libjpeg checks them: a scan libjpeg would refuse, or one its progression would warn of,
// makes the walk give up, and the file is read whole.
class TScript {
public:
  // SOF2: precision, size, then each component's id, sampling and table.
  bool ReadFrame(TWalker &walk, int length) {
    if (FComponents != 0) return false; // one frame
    int bytes[6];
    for (int &b : bytes)
      if ((b = walk.Byte()) < 0) return false;
    const int components = bytes[5];
    if (bytes[0] != 8 || components < 1 || components > 4 || length != 8 + 3 * components) return false;
    for (int i = 0; i < components; ++i) {
      const int id = walk.Byte();
      if (id < 0 || walk.Byte() < 0 || walk.Byte() < 0) return false;
      for (int j = 0; j < i; ++j)
        if (FIds[j] == id) return false;
      FIds[i] = id;
    }
    FComponents = components;
    for (auto &bits : FBits)
      for (int &b : bits)
        b = -1;
    return true;
  }

  // DHT: which AC tables are defined.
  bool ReadTables(TWalker &walk, int length) {
    int rest = length - 2;
    while (rest > 0) {
      if (rest < 17) return false;
      const int kind = walk.Byte();
      if (kind < 0) return false;
      int values = 0;
      for (int i = 0; i < 16; ++i) {
        const int n = walk.Byte();
        if (n < 0) return false;
        values += n;
      }
      rest -= 17;
      if (values > 256 || values > rest || (kind & 0x0F) > 3 || (kind >> 4) > 1) return false;
      if (!walk.Skip(uint64_t(values))) return false;
      rest -= values;
      if (kind >> 4 == 1) FAcTable[kind & 0x0F] = true;
    }
    return true;
  }

  bool ReadScan(TWalker &walk, int length, TScan &scan) {
    const int components = walk.Byte();
    if (components < 1 || components > 4 || length != 6 + 2 * components) return false;
    scan.Components = components;
    for (int i = 0; i < components; ++i) {
      const int id = walk.Byte(), tables = walk.Byte();
      if (id < 0 || tables < 0) return false;
      scan.Ids[i] = id;
      scan.Tables[i] = tables & 0x0F;
    }
    const int ss = walk.Byte(), se = walk.Byte(), a = walk.Byte();
    if (ss < 0 || se < 0 || a < 0) return false;
    scan.Ss = ss;
    scan.Se = se;
    scan.Ah = a >> 4;
    scan.Al = a & 0x0F;
    return true;
  }

  // The scan's parameters as libjpeg's progressive decoder requires them, and the
  // progression it continues; recorded when both hold.
  bool Take(const TScan &scan) {
    if (FComponents == 0) return false; // a scan before the frame
    int index[4];
    for (int i = 0; i < scan.Components; ++i) {
      index[i] = IndexOf(scan.Ids[i]);
      if (index[i] < 0) return false;
      for (int j = 0; j < i; ++j)
        if (index[j] == index[i]) return false;
    }
    if (scan.Ss == 0) {
      if (scan.Se != 0) return false;
    } else {
      if (scan.Se < scan.Ss || scan.Se > 63 || scan.Components != 1) return false;
      if (scan.Tables[0] > 3 || !FAcTable[scan.Tables[0]]) return false;
    }
    if ((scan.Ah != 0 && scan.Al != scan.Ah - 1) || scan.Al > 13) return false;
    for (int i = 0; i < scan.Components; ++i) {
      int *bits = FBits[index[i]];
      if (scan.Ss > 0 && bits[0] < 0) return false; // AC before the DC
      for (int k = scan.Ss; k <= scan.Se; ++k) {
        const int expected = bits[k] < 0 ? 0 : bits[k];
        if (scan.Ah != expected || (scan.Ah == 0 && bits[k] >= 0)) return false;
        bits[k] = scan.Al;
      }
    }
    return true;
  }

  // Every coefficient of every component read to its last bit.
  bool Complete() const {
    if (FComponents == 0) return false;
    for (int i = 0; i < FComponents; ++i)
      for (const int b : FBits[i])
        if (b != 0) return false;
    return true;
  }

private:
  int IndexOf(int id) const {
    for (int i = 0; i < FComponents; ++i)
      if (FIds[i] == id) return i;
    return -1;
  }

  int FComponents = 0;
  int FIds[4] = {};
  int FBits[4][64] = {};
  bool FAcTable[4] = {};
};

} // namespace

int FindUnusedScans(const TScanWalkInput &input, TByteRange *unused, int capacity) {
  TWalker walk(input);
  if (walk.Byte() != 0xFF || walk.Byte() != MarkerSoi) return -1;
  TScript script;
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
    // Scans are left out only of a whole script: a stream that ends early is read whole,
    // with the smoothing that guesses its missing coefficients.
    if (code == MarkerEoi) return script.Complete() ? count : -1;
    // Markers without a segment have no place between segments.
    if (code == 0 || code == 0x01 || code == MarkerSoi || IsRestart(code)) return -1;
    const int high = walk.Byte(), low = walk.Byte();
    if (high < 0 || low < 0) return -1;
    const int length = high << 8 | low;
    if (length < 2) return -1;
    if (code == MarkerSof2) {
      if (!script.ReadFrame(walk, length)) return -1;
      continue;
    }
    // Another frame type: its scans follow other rules, and libjpeg reads it whole.
    if (IsFrame(code)) return -1;
    if (code == MarkerDht) {
      if (!script.ReadTables(walk, length)) return -1;
      continue;
    }
    if (code != MarkerSos) {
      if (!walk.Skip(uint64_t(length - 2))) return -1;
      continue;
    }
    // SOS: components, then Ss, Se, Ah/Al, each as libjpeg accepts them.
    TScan scan;
    if (!script.ReadScan(walk, length, scan) || !script.Take(scan)) return -1;
    bool onlyDcOnly = true;
    for (int i = 0; i < scan.Components; ++i)
      onlyDcOnly = onlyDcOnly && input.DcOnly[scan.Ids[i]];
    const uint64_t scanStart = markerStart;
    uint64_t next = 0;
    pending = EndOfScanData(walk, next);
    if (pending < 0) return -1;
    markerStart = next;
    if (scan.Ss > 0 && onlyDcOnly) {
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
