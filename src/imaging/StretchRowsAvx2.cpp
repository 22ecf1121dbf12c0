#include "StretchRowsSimd.h"

#if defined(LORVANE_WIDTH_PASS_AVX2)
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "StretchRows.h"

// Only the functions below are built for AVX2 (the headers above keep the default
// target, so nothing shared with other files can pick up AVX2 code). FMA stays off: the
// products and sums of the normalisation round one by one, as in the SSE2 path.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace lorvane {

namespace {

// The keep-masks of one step of eight pixels (24 bytes) holding n of them: byte k kept
// while k < 3n. The step's two loads, twelve bytes apart, take bytes [0, 16) and [12, 28).
struct TStepMasks {
  alignas(32) uint8_t Bytes[9][32];
  constexpr TStepMasks() : Bytes{} {
    for (int n = 0; n <= 8; ++n)
      for (int k = 0; k < 32; ++k)
        Bytes[n][k] = k < 3 * n ? 0xFF : 0;
  }
};
constexpr TStepMasks StepMasks;

inline __m128i Load(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }

// 16 bytes at low in the low lane, 16 bytes at high in the high lane.
inline __m256i LoadTwo(const void *low, const void *high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load(low)), Load(high), 1);
}

inline void AddStep(__m256i first, __m256i second, __m256i &lo, __m256i &hi) {
  const __m256i zero = _mm256_setzero_si256();
  lo = _mm256_add_epi16(
      lo, _mm256_add_epi16(_mm256_unpacklo_epi8(first, zero), _mm256_unpacklo_epi8(second, zero)));
  hi = _mm256_add_epi16(
      hi, _mm256_add_epi16(_mm256_unpackhi_epi8(first, zero), _mm256_unpackhi_epi8(second, zero)));
}

// The SSE2 path's span sums for two spans at once, one per 128-bit lane (AVX2's unpacks
// and byte shifts stay within lanes, so each lane does exactly what the SSE2 path does
// for its span). A span of count pixels takes count / 8 whole steps and one masked step
// of the rest; a lane whose span is done repeats its last step's loads with nothing
// kept, so neither lane reads further than the SSE2 path does for its span.
inline __m256i SumTwoSpans(const uint8_t *a, int countA, const uint8_t *b, int countB) {
  __m256i lo = _mm256_setzero_si256();
  __m256i hi = _mm256_setzero_si256();
  const int wholeA = countA / 8, wholeB = countB / 8;
  const int both = std::min(wholeA, wholeB);
  int step = 0;
  for (; step < both; ++step, a += 24, b += 24)
    AddStep(LoadTwo(a, b), LoadTwo(a + 12, b + 12), lo, hi);
  for (const int last = std::max(wholeA, wholeB); step <= last; ++step) {
    const int keepA = step < wholeA ? 8 : step == wholeA ? countA - 8 * wholeA : 0;
    const int keepB = step < wholeB ? 8 : step == wholeB ? countB - 8 * wholeB : 0;
    const __m256i maskFirst = LoadTwo(StepMasks.Bytes[keepA], StepMasks.Bytes[keepB]);
    const __m256i maskSecond = LoadTwo(StepMasks.Bytes[keepA] + 12, StepMasks.Bytes[keepB] + 12);
    AddStep(_mm256_and_si256(LoadTwo(a, b), maskFirst), _mm256_and_si256(LoadTwo(a + 12, b + 12), maskSecond),
            lo, hi);
    if (step < wholeA) a += 24;
    if (step < wholeB) b += 24;
  }
  // Per lane: the high half's first four words (R B G R) line up with words 2..5 of the low half.
  __m256i v = _mm256_add_epi16(lo, _mm256_srli_si256(_mm256_slli_si256(hi, 8), 4));
  v = _mm256_add_epi16(v, _mm256_srli_si256(v, 6));
  v = _mm256_add_epi16(v, _mm256_srli_si256(v, 12));
  // Words 0, 1, 2 of each lane: that span's B, G and R totals, widened to 32 bits.
  return _mm256_unpacklo_epi16(v, _mm256_setzero_si256());
}

// frac * p for the three channels of pixel bytes (the fourth weighs 0), as in the SSE2 path.
inline __m128i EdgeTerms(__m128i pixelBytes, const int16_t *weights) {
  const __m128i words = _mm_unpacklo_epi8(pixelBytes, _mm_setzero_si128());
  const __m128i pairs =
      _mm_mullo_epi16(_mm_unpacklo_epi16(words, words), _mm_set1_epi32(1 << 16 | 1 << EdgeSplit));
  return _mm_madd_epi16(pairs, Load(weights));
}

// Four bytes of output, each (sum * 2^18 + terms) * norm truncated: the SSE2 path's
// exact double arithmetic four lanes wide.
inline __m128i AreaQuad(const int32_t *sums, const int32_t *terms, __m256d norm) {
  const __m256d acc =
      _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(Load(sums)), _mm256_set1_pd(double(AreaOne))),
                    _mm256_cvtepi32_pd(Load(terms)));
  return _mm256_cvttpd_epi32(_mm256_mul_pd(acc, norm));
}

} // namespace

// The SSE2 path's order of work (a block of outputs summed, then made into bytes), two
// spans a step and sixteen bytes of output a step.
void RunAreaShortAvx2(const TAreaShortPlan &plan, const uint8_t *source, uint8_t *dest) {
  constexpr int Block = 64;
  // One spare element each: they are stored four at a time.
  alignas(32) int32_t sums[Block * 3 + 1];
  alignas(32) int32_t terms[Block * 3 + 1];
  const int32_t *start = plan.Start;
  const int n = plan.SourceWidth;
  const int m = plan.DestWidth;
  const __m128i half = _mm_set1_epi32(int32_t(AreaHalf));
  const __m256d norm = _mm256_set1_pd(double(plan.Norm) * AreaNormScale);
  auto edgeBytes = [&](int j) {
    const int32_t x = start[j];
    if (x >= n) return _mm_setzero_si128();
    const uint8_t *p = source + size_t(x) * 3;
    return _mm_cvtsi32_si128(p[0] | p[1] << 8 | p[2] << 16);
  };
  // The edge terms of boundary j + 1 after span j: from four bytes at the boundary's
  // pixel while loads may reach past it, else from its three bytes (or none past the row).
  auto nextEdgeTerms = [&](int i) {
    const int16_t *weights = plan.EdgeWeights + size_t(i + 1) * 8;
    if (i < plan.VectorOutputs) {
      int32_t bytes;
      std::memcpy(&bytes, source + size_t(start[i + 1]) * 3, 4);
      // The fourth byte belongs to the next pixel; its weights are 0.
      return EdgeTerms(_mm_cvtsi32_si128(bytes), weights);
    }
    return EdgeTerms(edgeBytes(i + 1), weights);
  };
  __m128i edge = EdgeTerms(edgeBytes(0), plan.EdgeWeights);
  for (int first = 0; first < m; first += Block) {
    const int count = std::min(Block, m - first);
    int k = 0;
    for (; k + 1 < count && first + k + 1 < plan.VectorOutputs; k += 2) {
      const int i = first + k;
      const __m256i sum = SumTwoSpans(source + size_t(start[i]) * 3, start[i + 1] - start[i],
                                      source + size_t(start[i + 1]) * 3, start[i + 2] - start[i + 1]);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(sums + 3 * k), _mm256_castsi256_si128(sum));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(sums + 3 * k + 3), _mm256_extracti128_si256(sum, 1));
      const __m128i middle = nextEdgeTerms(i);
      const __m128i last = nextEdgeTerms(i + 1);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(terms + 3 * k),
                       _mm_add_epi32(_mm_sub_epi32(half, edge), middle));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(terms + 3 * k + 3),
                       _mm_add_epi32(_mm_sub_epi32(half, middle), last));
      edge = last;
    }
    for (; k < count; ++k) {
      const int i = first + k;
      const uint8_t *span = source + size_t(start[i]) * 3;
      const uint8_t *next = source + size_t(start[i + 1]) * 3;
      __m128i sum;
      if (i < plan.VectorOutputs) {
        // The odd span out: both lanes on it, the low one kept.
        sum =
            _mm256_castsi256_si128(SumTwoSpans(span, start[i + 1] - start[i], span, start[i + 1] - start[i]));
      } else {
        // Near the row's end, one pixel at a time.
        int32_t total[3] = {0, 0, 0};
        for (const uint8_t *p = span; p < next; p += 3)
          for (int c = 0; c < 3; ++c)
            total[c] += p[c];
        sum = _mm_setr_epi32(total[0], total[1], total[2], 0);
      }
      const __m128i nextEdge = nextEdgeTerms(i);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(sums + 3 * k), sum);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(terms + 3 * k),
                       _mm_add_epi32(_mm_sub_epi32(half, edge), nextEdge));
      edge = nextEdge;
    }
    const int bytes = count * 3;
    uint8_t *out = dest + size_t(first) * 3;
    int j = 0;
    // Saturation holds a value just past 255 at 255, as AreaByte does.
    for (; j + 16 <= bytes; j += 16) {
      const __m128i low =
          _mm_packs_epi32(AreaQuad(sums + j, terms + j, norm), AreaQuad(sums + j + 4, terms + j + 4, norm));
      const __m128i high = _mm_packs_epi32(AreaQuad(sums + j + 8, terms + j + 8, norm),
                                           AreaQuad(sums + j + 12, terms + j + 12, norm));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + j), _mm_packus_epi16(low, high));
    }
    for (; j + 8 <= bytes; j += 8) {
      const __m128i words =
          _mm_packs_epi32(AreaQuad(sums + j, terms + j, norm), AreaQuad(sums + j + 4, terms + j + 4, norm));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + j), _mm_packus_epi16(words, words));
    }
    for (; j < bytes; ++j)
      out[j] = AreaByte(uint64_t((int64_t(sums[j]) << AreaShift) + terms[j]), plan.Norm);
  }
}

} // namespace lorvane

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
