/*
 * Computes the fixed-point taps, boundaries and norm of the scaling passes, and applies them to
 * single rows through TWidthPass. Its constructor chooses copy, cubic or area from the two widths
 * and prepares the tables for that mode; Run then only reads them, so one object serves any number
 * of rows. Area reductions with short spans go to a vector routine through a TAreaShortPlan, and
 * the others use the loop in RunArea. The positions are worked out in long double and only then
 * rounded to integers.
 */
#include "StretchRows.h"

#include <algorithm>
#include <cstring>

#include "StretchRowsSimd.h"

namespace lorvane {

// Each weight is the Lagrange polynomial that is 1 at its own node and 0 at the other three. At x
// = 1 that gives 0, scale, 0, 0, so a position exactly on a source pixel copies it. At x = 1.5 the
// weights are -1/16, 9/16, 9/16, -1/16 of scale.
void CubicWeights(int32_t (&weights)[4], int32_t scale, long double x) {
  const long double c0 = -1.0L / 6;
  const long double c1 = 1.0L / 2;
  const long double c2 = -1.0L / 2;
  const long double c3 = 1.0L / 6;
  const long double l0 = c0 * (x - 1) * (x - 2) * (x - 3);
  const long double l1 = c1 * x * (x - 2) * (x - 3);
  const long double l2 = c2 * x * (x - 1) * (x - 3);
  const long double l3 = c3 * x * (x - 1) * (x - 2);
  // The conversion cuts toward zero, so an exact negative half-way value loses one.
  weights[0] = int32_t(l0 * scale + 0.5L);
  // Each weight is rounded on its own, so the four can miss scale by a few units; CubicByte clamps
  // what that or a negative weight pushes out of range.
  weights[1] = int32_t(l1 * scale + 0.5L);
  weights[2] = int32_t(l2 * scale + 0.5L);
  weights[3] = int32_t(l3 * scale + 0.5L);
}

TCubicTap CubicTap(int n, int m, int j) {
  // Integer product, extended division: the end pixels land exactly on the source's.
  const long double pos = static_cast<long double>(int64_t(n - 1) * j) / (m - 1);
  // The position is never negative, so the cut is a floor. For n = 5, m = 9, j = 3 it is 4 * 3 / 8
  // = 1.5: t is 1, First is 0 and x is 1.5, between the second and third taps.
  const int32_t t = int32_t(pos);
  TCubicTap tap;
  tap.First = t - 1;
  CubicWeights(tap.Weights, CubicOne, 1 + (pos - t));
  return tap;
}

// For n = 5, m = 2, boundary 1 is 2.5, giving Start 2 and Frac 131072, half of 2^18. Boundary m
// gives Start n and Frac 0, a pixel that does not exist, so users must test Frac before reading
// there.
TAreaBound AreaBound(int n, int m, int i) {
  const long double x = static_cast<long double>(int64_t(i) * n) / m;
  TAreaBound bound;
  bound.Start = int32_t(x);
  bound.Frac = int32_t((x - bound.Start) * AreaOne + 0.5L);
  return bound;
}

void AreaBounds(int n, int m, std::vector<int32_t> &start, std::vector<int32_t> &frac) {
  start.resize(size_t(m) + 1);
  frac.resize(size_t(m) + 1);
  for (int i = 0; i <= m; ++i) {
    const TAreaBound bound = AreaBound(n, m, i);
    start[size_t(i)] = bound.Start;
    frac[size_t(i)] = bound.Frac;
  }
}

// The reciprocal of the span length, so that a mean costs a multiplication and a shift instead of
// a division. For n = 5, m = 2 it is 0.4 * 2^22 = 1677721.6, rounded to 1677722.
uint64_t AreaNorm(int n, int m) { return uint64_t(static_cast<long double>(m) / n * AreaNormOne + 0.5L); }

bool WidthPassIsaSupported(TWidthPassIsa isa) {
  switch (isa) {
  case TWidthPassIsa::Scalar:
    return true;
  case TWidthPassIsa::Sse2:
#if defined(LORVANE_WIDTH_PASS_SSE2)
    // Settled at compile time: the macro is set only when the whole build already targets SSE2.
    return true;
#else
    return false;
#endif
  case TWidthPassIsa::Avx2:
#if defined(LORVANE_WIDTH_PASS_AVX2)
    // Sets up the compiler's processor data, which may not be ready yet if this runs from a static
    // initializer.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
  }
  // Reached only by a value outside the enumerators.
  return false;
}

TWidthPassIsa BestWidthPassIsa() {
  // A function-local static, so the processor is queried once, on the first call, even with
  // several threads.
  static const TWidthPassIsa best = WidthPassIsaSupported(TWidthPassIsa::Avx2)   ? TWidthPassIsa::Avx2
                                    : WidthPassIsaSupported(TWidthPassIsa::Sse2) ? TWidthPassIsa::Sse2
                                                                                 : TWidthPassIsa::Scalar;
  return best;
}

const char *WidthPassIsaName(TWidthPassIsa isa) {
  switch (isa) {
  case TWidthPassIsa::Scalar:
    return "Scalar";
  case TWidthPassIsa::Sse2:
    return "Sse2";
  case TWidthPassIsa::Avx2:
    return "Avx2";
  }
  return "?";
}

// Expects both widths to be at least 1. Equal widths match neither branch and keep the default
// Copy mode with empty tables.
TWidthPass::TWidthPass(int sourceWidth, int destWidth, TWidthPassIsa isa)
    : FSourceWidth(sourceWidth), FDestWidth(destWidth),
      FIsa(WidthPassIsaSupported(isa) ? isa : BestWidthPassIsa()) {
  if (destWidth > sourceWidth) {
    FMode = TMode::Cubic;
    FTaps.resize(size_t(destWidth));
    for (int j = 0; j < destWidth; ++j)
      FTaps[size_t(j)] = CubicTap(sourceWidth, destWidth, j);
  } else if (destWidth < sourceWidth) {
    FMode = TMode::Area;
    FNorm = AreaNorm(sourceWidth, destWidth);
    AreaBounds(sourceWidth, destWidth, FStart, FFrac);
    // The rest of the setup serves the vector paths only. Leaving here keeps FShortSpans false,
    // which sends RunArea to its plain loop.
    if (FIsa == TWidthPassIsa::Scalar) return;
    int32_t longest = 0;
    for (int i = 0; i < destWidth; ++i)
      longest = std::max(longest, FStart[size_t(i) + 1] - FStart[size_t(i)]);
    // A reduction from 1000 to 4 has spans of 250 and qualifies; from 1000 to 3 the longest is
    // 334, whose sums could overflow 16 bits.
    FShortSpans = longest <= ShortSpanMax;
    // The 16-byte loads of a span reach at most 28 bytes past its end pixel's start.
    const int64_t rowBytes = int64_t(sourceWidth) * 3;
    // Starts only grow, so the outputs that pass form a prefix. From 100 to 50 pixels a row has
    // 300 bytes and output i needs 6 * (i + 1) + 28 of them, so the first 45 outputs qualify and
    // the last 5 go pixel by pixel.
    while (FVectorOutputs < destWidth && int64_t(FStart[size_t(FVectorOutputs) + 1]) * 3 + 28 <= rowBytes)
      ++FVectorOutputs;
    // frac = high * 2^EdgeSplit + low: pmaddwd takes (p * 2^EdgeSplit, p) by (high, low) per channel.
    FEdgeWeights.resize(size_t(destWidth + 1) * 8);
    for (size_t j = 0; j <= size_t(destWidth); ++j)
      for (size_t c = 0; c < 3; ++c) {
        // Both halves must fit a signed 16-bit word: the high one is at most 2^18 / 2^7 = 2048 and
        // the low one at most 127. A fraction of 100000 splits into 781 and 32. Slots 6 and 7 of
        // each boundary stay 0, which cancels the fourth byte loaded with a pixel.
        FEdgeWeights[j * 8 + c * 2] = int16_t(FFrac[j] >> EdgeSplit);
        FEdgeWeights[j * 8 + c * 2 + 1] = int16_t(FFrac[j] & ((1 << EdgeSplit) - 1));
      }
  }
}

// source must hold FSourceWidth * 3 bytes and dest FDestWidth * 3, and the two must not overlap.
void TWidthPass::Run(const uint8_t *source, uint8_t *dest) const {
  switch (FMode) {
  case TMode::Copy:
    std::memcpy(dest, source, size_t(FSourceWidth) * 3);
    break;
  case TMode::Cubic:
    RunCubic(source, dest);
    break;
  case TMode::Area:
    RunArea(source, dest);
    break;
  }
}

void TWidthPass::RunCubic(const uint8_t *source, uint8_t *dest) const {
  const int n = FSourceWidth;
  for (int j = 0; j < FDestWidth; ++j) {
    const TCubicTap &tap = FTaps[size_t(j)];
    size_t index[4];
    // Clamping is redone per output because FTaps stores the unclamped first index.
    CubicTapIndices(tap.First, n, index);
    const size_t x0 = index[0] * 3, x1 = index[1] * 3, x2 = index[2] * 3, x3 = index[3] * 3;
    uint8_t *out = dest + size_t(j) * 3;
    for (size_t c = 0; c < 3; ++c)
      out[c] = CubicSample(tap.Weights, source[x0 + c], source[x1 + c], source[x2 + c], source[x3 + c]);
  }
}

void TWidthPass::RunArea(const uint8_t *source, uint8_t *dest) const {
  // Set only for a vector instruction set, so whatever is not Avx2 here is Sse2. The plan borrows
  // this object's tables for the length of the call.
  if (FShortSpans) {
    TAreaShortPlan plan;
    plan.Start = FStart.data();
    plan.EdgeWeights = FEdgeWeights.data();
    plan.SourceWidth = FSourceWidth;
    plan.DestWidth = FDestWidth;
    plan.VectorOutputs = FVectorOutputs;
    plan.Norm = FNorm;
#if defined(LORVANE_WIDTH_PASS_AVX2)
    if (FIsa == TWidthPassIsa::Avx2) return RunAreaShortAvx2(plan, source, dest);
#endif
#if defined(LORVANE_WIDTH_PASS_SSE2)
    return RunAreaShortSse2(plan, source, dest);
#endif
  }
  const int32_t *start = FStart.data();
  const int32_t *frac = FFrac.data();
  [[maybe_unused]] const uint8_t *rowEnd = source + size_t(FSourceWidth) * 3;
  for (int i = 0; i < FDestWidth; ++i) {
    // Each output is a weighted sum times the norm. With n = 5, m = 2 and channel values 10, 20,
    // 30, 40, 50, output 0 is (10 + 20 + 15) / 2.5 = 18 and output 1 is (15 + 40 + 50) / 2.5 = 42.
    const uint8_t *first = source + size_t(start[i]) * 3;
    const uint8_t *last = source + size_t(start[i + 1]) * 3;
    const uint64_t firstWeight = AreaOne - uint64_t(frac[i]);
    uint64_t b = AreaHalf + first[0] * firstWeight;
    uint64_t g = AreaHalf + first[1] * firstWeight;
    uint64_t r = AreaHalf + first[2] * firstWeight;
    // Whole pixels all weigh 2^18: add the bytes, then scale the sums once.
    uint64_t sumB = 0, sumG = 0, sumR = 0;
#if defined(LORVANE_WIDTH_PASS_SSE2)
    if (FIsa != TWidthPassIsa::Scalar) {
      uint64_t sums[3];
      // Starts at first + 3 because the first pixel is already in b, g and r with its partial
      // weight. rowEnd keeps the 16-byte loads inside the row.
      SumPixelsSse2(first + 3, last, rowEnd, sums);
      sumB = sums[0];
      sumG = sums[1];
      sumR = sums[2];
    } else
#endif
      for (const uint8_t *p = first + 3; p < last; p += 3) {
        sumB += p[0];
        sumG += p[1];
        sumR += p[2];
      }
    // Shifting the finished sums gives the same total as weighting each pixel by 2^18, as
    // ShrinkHorzArea does, so both produce equal bytes.
    b += sumB << AreaShift;
    g += sumG << AreaShift;
    r += sumR << AreaShift;
    // A zero fraction at the end means the pixel at `last` is not covered (it may be past the row).
    if (const uint64_t lastWeight = uint64_t(frac[i + 1])) {
      b += last[0] * lastWeight;
      g += last[1] * lastWeight;
      r += last[2] * lastWeight;
    }
    uint8_t *out = dest + size_t(i) * 3;
    out[0] = AreaByte(b, FNorm);
    out[1] = AreaByte(g, FNorm);
    out[2] = AreaByte(r, FNorm);
  }
}

} // namespace lorvane
