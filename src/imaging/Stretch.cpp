/*
 * Resamples a 24-bit bitmap one axis at a time, so each output pixel mixes source pixels from a
 * single row or column. StretchBitmap picks the passes; each reads one bitmap and fills another,
 * which is then moved into the caller's. The cubic passes ask CubicTap for four weighted taps per
 * output position, while the area passes average the source pixels between two fractional
 * boundaries. The weights, clamping and rounding come from StretchRows.h, so the loops here mainly
 * choose which bytes to combine.
 */
#include "Stretch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "StretchRows.h"

namespace lorvane {

namespace {

// j * 100 div (2 * (count - 1)), in 64 bits; a single index finishes the half at once.
int32_t HalfPercent(int j, int count) {
  // Keeps the division below away from a zero divisor. With count = 5, j runs 0, 12, 25, 37, 50,
  // so the last index always lands on 50.
  if (count <= 1) return 50;
  return int32_t(int64_t(j) * 100 / (2 * (int64_t(count) - 1)));
}

// Collects the row pointers up front so that the inner loops index a table instead of calling Row
// for each pixel. The pointers are good only while the bitmap keeps its pixel storage.
std::vector<const uint8_t *> SourceRows(const TBitmap24 &bitmap) {
  std::vector<const uint8_t *> rows(size_t(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    rows[size_t(y)] = bitmap.Row(y);
  return rows;
}

std::vector<uint8_t *> DestRows(TBitmap24 &bitmap) {
  std::vector<uint8_t *> rows(size_t(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y)
    rows[size_t(y)] = bitmap.Row(y);
  return rows;
}

} // namespace

void StretchHorzCubic(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress) {
  const int n = source.Width();
  const int m = dest.Width();
  const int height = source.Height();
  // CubicTap divides by m - 1, hence at least two output columns. A source one pixel wide works:
  // all four taps clamp to that pixel.
  if (n < 1 || m < 2 || dest.Height() != height) return;
  ReportProgress(0, progress);
  const std::vector<const uint8_t *> sourceRows = SourceRows(source);
  const std::vector<uint8_t *> destRows = DestRows(dest);
  // Columns are the outer loop because a tap depends on j alone and then serves every row. For n =
  // 3, m = 5, j = 1 the position is 2 * 1 / 4 = 0.5, so First is -1, the clamped indices are 0, 0,
  // 1, 2 and the weights are about -1/16, 9/16, 9/16, -1/16.
  for (int j = 0; j < m; ++j) {
    const TCubicTap tap = CubicTap(n, m, j);
    size_t index[4];
    CubicTapIndices(tap.First, n, index);
    const size_t x0 = index[0] * 3, x1 = index[1] * 3, x2 = index[2] * 3, x3 = index[3] * 3;
    const size_t out = size_t(j) * 3;
    for (int y = 0; y < height; ++y) {
      const uint8_t *s = sourceRows[size_t(y)];
      uint8_t *d = destRows[size_t(y)] + out;
      for (size_t c = 0; c < 3; ++c)
        d[c] = CubicSample(tap.Weights, s[x0 + c], s[x1 + c], s[x2 + c], s[x3 + c]);
    }
    ReportProgress(HalfPercent(j, m), progress);
  }
}

void ShrinkHorzArea(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress) {
  const int n = source.Width();
  const int m = dest.Width();
  const int height = source.Height();
  // With m below n every span is at least one pixel long, so the first and last pixels weighted
  // below are never the same one.
  if (m < 1 || m >= n || dest.Height() != height) return;
  ReportProgress(0, progress);
  // All m + 1 boundaries, once, before the first row.
  std::vector<int32_t> start, frac;
  AreaBounds(n, m, start, frac);
  const uint64_t norm = AreaNorm(n, m);
  const std::vector<const uint8_t *> sourceRows = SourceRows(source);
  const std::vector<uint8_t *> destRows = DestRows(dest);
  for (int y = 0; y < height; ++y) {
    const uint8_t *s = sourceRows[size_t(y)];
    uint8_t *d = destRows[size_t(y)];
    for (int i = 0; i < m; ++i) {
      const size_t first = size_t(start[size_t(i)]) * 3;
      const size_t last = size_t(start[size_t(i) + 1]) * 3;
      // The pixel under a boundary is split between two outputs. For n = 5, m = 2 boundary 1 is at
      // 2.5: output 0 takes pixels 0 and 1 whole and half of pixel 2, and output 1 takes the other
      // half and pixels 3 and 4.
      const uint64_t firstWeight = AreaOne - uint64_t(frac[size_t(i)]);
      const uint64_t lastWeight = uint64_t(frac[size_t(i) + 1]);
      for (size_t c = 0; c < 3; ++c) {
        uint64_t acc = AreaHalf + s[first + c] * firstWeight;
        for (size_t j = first + 3; j < last; j += 3)
          acc += uint64_t(s[j + c]) * AreaOne;
        if (lastWeight != 0) acc += s[last + c] * lastWeight; // never reads pixel n
        d[size_t(i) * 3 + c] = AreaByte(acc, norm);
      }
    }
    ReportProgress(HalfPercent(y, height), progress);
  }
}

void StretchVertCubic(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress) {
  const int n = source.Height();
  const int m = dest.Height();
  // Blending works on bytes rather than pixels, since the same offset in each row holds the same
  // channel. The count comes from source but also bounds the writes to dest, which is why the
  // widths must match.
  const size_t rowBytes = source.Stride();
  if (n < 1 || m < 2 || dest.Width() != source.Width()) return;
  ReportProgress(50, progress);
  const std::vector<const uint8_t *> sourceRows = SourceRows(source);
  const std::vector<uint8_t *> destRows = DestRows(dest);
  for (int j = 0; j < m; ++j) {
    const TCubicTap tap = CubicTap(n, m, j);
    size_t index[4];
    CubicTapIndices(tap.First, n, index);
    const uint8_t *r0 = sourceRows[index[0]];
    const uint8_t *r1 = sourceRows[index[1]];
    const uint8_t *r2 = sourceRows[index[2]];
    const uint8_t *r3 = sourceRows[index[3]];
    uint8_t *d = destRows[size_t(j)];
    for (size_t x = 0; x < rowBytes; ++x)
      d[x] = CubicSample(tap.Weights, r0[x], r1[x], r2[x], r3[x]);
    ReportProgress(50 + HalfPercent(j, m), progress);
  }
}

void ShrinkVertArea(const TBitmap24 &source, TBitmap24 &dest, TStretchProgress progress) {
  const int n = source.Height();
  const int m = dest.Height();
  const size_t rowBytes = source.Stride();
  if (m < 1 || n < 1 || dest.Width() != source.Width()) return;
  ReportProgress(0, progress);
  const uint64_t norm = AreaNorm(n, m);
  const std::vector<const uint8_t *> sourceRows = SourceRows(source);
  const std::vector<uint8_t *> destRows = DestRows(dest);
  // Holds one output row in progress; the first source row of each span overwrites it, so it needs
  // no clearing between outputs.
  std::vector<uint64_t> acc(rowBytes); // the three channels' accumulators, interleaved
  TAreaBound bound = AreaBound(n, m, 0);
  for (int i = 0; i < m; ++i) {
    // Only two boundaries are needed at a time. The end of this output is carried over as the
    // start of the next, so the shared row's two weights add up to 2^18.
    const TAreaBound next = AreaBound(n, m, i + 1);
    const uint64_t firstWeight = AreaOne - uint64_t(bound.Frac);
    const uint8_t *first = sourceRows[size_t(bound.Start)];
    for (size_t x = 0; x < rowBytes; ++x)
      acc[x] = AreaHalf + first[x] * firstWeight;
    for (int32_t k = bound.Start + 1; k < next.Start; ++k) {
      const uint8_t *row = sourceRows[size_t(k)];
      for (size_t x = 0; x < rowBytes; ++x)
        acc[x] += uint64_t(row[x]) << AreaShift;
    }
    // The last boundary is row n with fraction 0; without this test the lookup would run past the
    // end of sourceRows.
    if (next.Frac != 0) {
      const uint8_t *last = sourceRows[size_t(next.Start)];
      const uint64_t lastWeight = uint64_t(next.Frac);
      for (size_t x = 0; x < rowBytes; ++x)
        acc[x] += last[x] * lastWeight;
    }
    uint8_t *d = destRows[size_t(i)];
    for (size_t x = 0; x < rowBytes; ++x)
      d[x] = AreaByte(acc[x], norm);
    bound = next;
    ReportProgress(50 + HalfPercent(i, m), progress);
  }
}

// Going from 100 x 50 to 200 x 25 first fills a 200 x 50 temp with StretchHorzCubic, then a 200 x
// 25 one with ShrinkVertArea. The temp is needed because a pass still reads source pixels after it
// has written output.
void StretchBitmap(TBitmap24 *bitmap, int newWidth, int newHeight, TStretchProgress progress) {
  if (!bitmap || bitmap->Empty()) return;
  newWidth = std::max(newWidth, 1);
  newHeight = std::max(newHeight, 1);
  if (newWidth != bitmap->Width()) {
    TBitmap24 temp(newWidth, bitmap->Height());
    if (newWidth > bitmap->Width())
      StretchHorzCubic(*bitmap, temp, progress);
    else
      ShrinkHorzArea(*bitmap, temp, progress);
    *bitmap = std::move(temp);
  }
  // The width pass keeps the height, so this comparison still sees the original one, while the new
  // temp takes the width already reached.
  if (newHeight != bitmap->Height()) {
    TBitmap24 temp(bitmap->Width(), newHeight);
    if (newHeight > bitmap->Height())
      StretchVertCubic(*bitmap, temp, progress);
    else
      ShrinkVertArea(*bitmap, temp, progress);
    *bitmap = std::move(temp);
  }
}

} // namespace lorvane
