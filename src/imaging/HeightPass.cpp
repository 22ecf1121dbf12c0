#include "HeightPass.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lorvane {

THeightPass::THeightPass(int width, int sourceHeight, int destHeight)
    : FRowBytes(size_t(std::max(width, 0)) * 3), FSourceHeight(sourceHeight),
      FDestHeight(std::max(destHeight, 0)), FFirst(FRowBytes), FSum(FRowBytes), FDest(width, FDestHeight) {
  if (FDestHeight < 1 || FDestHeight >= sourceHeight || FRowBytes == 0) {
    FDestHeight = 0; // nothing to reduce: Done() at once, with an empty result
    FDest = TBitmap24();
    return;
  }
  FNorm = AreaNorm(sourceHeight, FDestHeight);
  FBound = AreaBound(sourceHeight, FDestHeight, 0);
  FNext = AreaBound(sourceHeight, FDestHeight, 1);
}

void THeightPass::Add(const uint8_t *row) {
  const int32_t y = FRow++;
  if (Done()) return;
  // A boundary inside this row: its upper part closes the output, its lower part opens
  // the next. (A boundary on the row's top edge closed the output one row earlier.)
  if (y == FNext.Start) {
    FinishRow(row);
    NextOutput();
  }
  if (y == FBound.Start) {
    std::memcpy(FFirst.data(), row, FRowBytes);
    std::fill(FSum.begin(), FSum.end(), 0u);
  } else {
    AddToSums(row);
  }
  if (FNext.Frac == 0 && y + 1 == FNext.Start) {
    FinishRow(nullptr);
    NextOutput();
  }
}

// Sixteen bytes at a time, widened to 32 bits: 255 * 2^24 rows stays below 2^32.
void THeightPass::AddToSums(const uint8_t *row) {
  uint32_t *sum = FSum.data();
  size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= FRowBytes; x += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    __m128i *s = reinterpret_cast<__m128i *>(sum + x);
    _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), _mm_unpacklo_epi16(low, zero)));
    _mm_storeu_si128(s + 1, _mm_add_epi32(_mm_loadu_si128(s + 1), _mm_unpackhi_epi16(low, zero)));
    _mm_storeu_si128(s + 2, _mm_add_epi32(_mm_loadu_si128(s + 2), _mm_unpacklo_epi16(high, zero)));
    _mm_storeu_si128(s + 3, _mm_add_epi32(_mm_loadu_si128(s + 3), _mm_unpackhi_epi16(high, zero)));
  }
#endif
  for (; x < FRowBytes; ++x)
    sum[x] += row[x];
}

// The same 64-bit sum as the whole-bitmap pass: integer addition in another order.
void THeightPass::FinishRow(const uint8_t *last) {
  const uint64_t firstWeight = AreaOne - uint64_t(FBound.Frac);
  const uint64_t lastWeight = uint64_t(FNext.Frac);
  const uint8_t *first = FFirst.data();
  const uint32_t *sum = FSum.data();
  uint8_t *d = FDest.Row(FOut);
  if (last) {
    for (size_t x = 0; x < FRowBytes; ++x)
      d[x] = AreaByte(
          AreaHalf + first[x] * firstWeight + (uint64_t(sum[x]) << AreaShift) + last[x] * lastWeight, FNorm);
  } else {
    for (size_t x = 0; x < FRowBytes; ++x)
      d[x] = AreaByte(AreaHalf + first[x] * firstWeight + (uint64_t(sum[x]) << AreaShift), FNorm);
  }
}

void THeightPass::NextOutput() {
  ++FOut;
  if (Done()) return;
  FBound = FNext;
  FNext = AreaBound(FSourceHeight, FDestHeight, FOut + 1);
}

} // namespace lorvane
