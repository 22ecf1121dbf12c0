#pragma once
// The area reduction of the height for rows that arrive one at a time, top first, as the
// thumbnail maker gets them from the decoder: the whole-bitmap pass's sums, kept for one
// output row at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Bitmap24.h"
#include "StretchRows.h"

namespace lorvane {

// Reduces sourceHeight rows of width pixels to destHeight rows (1 <= destHeight <
// sourceHeight), byte for byte as ShrinkVertArea does on the whole bitmap. Each output row
// is written as soon as its last source row has been added, so besides the result only
// the first row of the current output and the column sums of its inner rows are held.
// The 32-bit sums take inner spans of up to 2^24 rows (a JPEG has at most 65535).
class THeightPass {
public:
  THeightPass(int width, int sourceHeight, int destHeight);

  // The next source row, width * 3 bytes; rows past the last are ignored.
  void Add(const uint8_t *row);
  // Every output row written: all source rows added.
  bool Done() const { return FOut >= FDestHeight; }
  // The reduced bitmap, width x destHeight; complete once Done().
  TBitmap24 &Result() { return FDest; }

private:
  void AddToSums(const uint8_t *row);
  void FinishRow(const uint8_t *last);
  void NextOutput();

  size_t FRowBytes = 0;
  int FSourceHeight = 0;
  int FDestHeight = 0;
  uint64_t FNorm = 0;
  int32_t FRow = 0;            // the index of the next source row
  int FOut = 0;                // the output row being summed
  TAreaBound FBound;           // its top boundary
  TAreaBound FNext;            // its bottom boundary
  std::vector<uint8_t> FFirst; // the output's top source row, weighted when finished
  std::vector<uint32_t> FSum;  // the output's inner source rows, whole weight each
  TBitmap24 FDest;
};

} // namespace lorvane
