#pragma once
// The vector paths of the width pass, one file per instruction set, behind plain
// functions; StretchRows.cpp picks one at run time. Every path gives the scalar pass's
// bytes exactly.
#include <cstddef>
#include <cstdint>

namespace lorvane {

#if defined(__SSE2__)
#define LORVANE_WIDTH_PASS_SSE2 1
#endif
// The AVX2 file is built with a target attribute, so it needs no compiler flag.
#if defined(__x86_64__) && defined(__GNUC__)
#define LORVANE_WIDTH_PASS_AVX2 1
#endif

// The edge fractions (at 2^18) go to pmaddwd as two 16-bit halves: frac = high * 2^7 + low.
inline constexpr int EdgeSplit = 7;

// An area reduction whose spans all fit the 16-bit sums (ShortSpanMax pixels).
struct TAreaShortPlan {
  const int32_t *Start = nullptr; // m + 1 boundaries
  const int16_t *EdgeWeights =
      nullptr; // per boundary: frac >> EdgeSplit, frac & (2^EdgeSplit - 1), per channel
  int SourceWidth = 0;
  int DestWidth = 0;
  int VectorOutputs = 0; // outputs before this one may read 28 bytes past their span's start
  uint64_t Norm = 0;
};

#if defined(LORVANE_WIDTH_PASS_SSE2)
// The channel sums of the whole pixels in [p, end), reading no further than rowEnd.
void SumPixelsSse2(const uint8_t *p, const uint8_t *end, const uint8_t *rowEnd, uint64_t (&total)[3]);
void RunAreaShortSse2(const TAreaShortPlan &plan, const uint8_t *source, uint8_t *dest);
#endif
#if defined(LORVANE_WIDTH_PASS_AVX2)
void RunAreaShortAvx2(const TAreaShortPlan &plan, const uint8_t *source, uint8_t *dest);
#endif

} // namespace lorvane
