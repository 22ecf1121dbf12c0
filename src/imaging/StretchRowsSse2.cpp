#include "StretchRowsSimd.h"

#if defined(LORVANE_WIDTH_PASS_SSE2)
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "StretchRows.h"

namespace lorvane {

namespace {

// Byte masks selecting one channel of interleaved pixels in 16 bytes that start at a
// byte whose offset is phase (mod 3); 16 = 1 (mod 3), so the k-th load of a 48-byte
// block has phase k.
struct TChannelMasks {
  alignas(16) uint8_t Bytes[3][3][16];
  constexpr TChannelMasks() : Bytes{} {
    for (int phase = 0; phase < 3; ++phase)
      for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < 16; ++k)
          Bytes[phase][channel][k] = (phase + k) % 3 == channel ? 0xFF : 0;
  }
};
constexpr TChannelMasks ChannelMasks;

// Masks keeping the first n bytes of 16: Keep[n].
struct TLengthMasks {
  alignas(16) uint8_t Bytes[16][16];
  constexpr TLengthMasks() : Bytes{} {
    for (int n = 0; n < 16; ++n)
      for (int k = 0; k < 16; ++k)
        Bytes[n][k] = k < n ? 0xFF : 0;
  }
};
constexpr TLengthMasks LengthMasks;

inline void AddChannels(__m128i bytes, int phase, __m128i (&sum)[3]) {
  const __m128i zero = _mm_setzero_si128();
  for (int c = 0; c < 3; ++c) {
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i *>(ChannelMasks.Bytes[phase][c]));
    sum[c] = _mm_add_epi64(sum[c], _mm_sad_epu8(_mm_and_si128(bytes, mask), zero));
  }
}

} // namespace

// The channel sums of the whole pixels in [p, end), sixteen bytes at a time: each
// channel masked out and summed by psadbw. The last partial load reads up to 15 bytes
// past end (masked off), so it is taken only while it stays inside the row.
void SumPixelsSse2(const uint8_t *p, const uint8_t *end, const uint8_t *rowEnd, uint64_t (&total)[3]) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sum[3] = {zero, zero, zero};
  int phase = 0;
  for (; end - p >= 16; p += 16, phase = phase == 2 ? 0 : phase + 1)
    AddChannels(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), phase, sum);
  if (p < end && rowEnd - p >= 16) {
    const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i *>(LengthMasks.Bytes[end - p]));
    AddChannels(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), keep), phase, sum);
    p = end;
  }
  for (int c = 0; c < 3; ++c)
    total[c] =
        uint64_t(_mm_cvtsi128_si64(sum[c])) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum[c], sum[c])));
  // Near the row's end: the rest one pixel at a time; phase tells which channel comes first.
  for (int c = phase; p < end; ++p, c = c == 2 ? 0 : c + 1)
    total[c] += *p;
}

namespace {

// The channel sums of the whole pixels in [p, p + 3 * count), count at most ShortSpanMax,
// in 16-bit lanes: eight pixels (24 bytes) a step, read as two loads twelve bytes apart
// whose low halves hold B G R B G R B G and whose high halves begin R B G R (the rest of
// the high half belongs to the next twelve bytes and is dropped at the end). The last
// step keeps only the bytes of the remaining pixels. Reads up to 28 bytes past the last
// step's start. Lanes wrap freely: every channel's total is below 2^16, so the wrapped
// adds still give it exactly.
struct TTailMasks {
  alignas(16) uint8_t Bytes[8][32];
  constexpr TTailMasks() : Bytes{} {
    for (int n = 0; n < 8; ++n)
      for (int k = 0; k < 32; ++k)
        Bytes[n][k] = k < 3 * n ? 0xFF : 0;
  }
};
constexpr TTailMasks TailMasks;

inline void AddStep(__m128i first, __m128i second, __m128i &lo, __m128i &hi) {
  const __m128i zero = _mm_setzero_si128();
  lo = _mm_add_epi16(lo, _mm_add_epi16(_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero)));
  hi = _mm_add_epi16(hi, _mm_add_epi16(_mm_unpackhi_epi8(first, zero), _mm_unpackhi_epi8(second, zero)));
}

inline __m128i Load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }

inline __m128i SumShortSpan(const uint8_t *p, int count) {
  __m128i lo = _mm_setzero_si128();
  __m128i hi = _mm_setzero_si128();
  for (; count >= 16; count -= 16, p += 48) {
    AddStep(Load(p), Load(p + 12), lo, hi);
    AddStep(Load(p + 24), Load(p + 36), lo, hi);
  }
  if (count >= 8) {
    AddStep(Load(p), Load(p + 12), lo, hi);
    count -= 8;
    p += 24;
  }
  const uint8_t *keep = TailMasks.Bytes[count];
  AddStep(_mm_and_si128(Load(p), Load(keep)), _mm_and_si128(Load(p + 12), Load(keep + 12)), lo, hi);
  // The high half's first four words (R B G R) line up with words 2..5 of the low half.
  __m128i v = _mm_add_epi16(lo, _mm_srli_si128(_mm_slli_si128(hi, 8), 4));
  v = _mm_add_epi16(v, _mm_srli_si128(v, 6));
  v = _mm_add_epi16(v, _mm_srli_si128(v, 12));
  // Words 0, 1, 2: the B, G and R totals, widened to 32 bits.
  return _mm_unpacklo_epi16(v, _mm_setzero_si128());
}

inline __m128d ToDoubles(const int32_t *p) {
  return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
}

// frac * p for the three channels of pixel bytes (the fourth weighs 0): each byte as a
// pair of words (p * 2^EdgeSplit, p), multiplied pairwise by (high, low) and added.
inline __m128i EdgeTerms(__m128i pixelBytes, const int16_t *weights) {
  const __m128i words = _mm_unpacklo_epi8(pixelBytes, _mm_setzero_si128());
  const __m128i pairs =
      _mm_mullo_epi16(_mm_unpacklo_epi16(words, words), _mm_set1_epi32(1 << 16 | 1 << EdgeSplit));
  return _mm_madd_epi16(pairs, _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights)));
}

// Two bytes of output from their whole-pixel sums and their terms 2^17 - frac[i] *
// p(start[i]) + frac[i + 1] * p(start[i + 1]). Every value here is an integer below 2^53,
// so double arithmetic is exact: the sum is below 2^35 (spans of at most 257 pixels) and
// at most 255 * (2^18 * n / m + 1) + 2^17, the norm at most 2^22 * m / n + 1/2, so their
// product stays below 2^49. The norm carries the 2^-40, a power of two, so truncating the
// product is the reference's shift.
inline __m128i AreaPair(const int32_t *sums, const int32_t *terms, __m128d norm) {
  const __m128d acc = _mm_add_pd(_mm_mul_pd(ToDoubles(sums), _mm_set1_pd(double(AreaOne))), ToDoubles(terms));
  return _mm_cvttpd_epi32(_mm_mul_pd(acc, norm));
}
} // namespace

// Output i sums the whole pixels of [start[i], start[i + 1]) at 2^18 and moves the
// fractions across: 2^18 * sum - frac[i] * p(start[i]) + frac[i + 1] * p(start[i + 1])
// equals the reference's weighted sum (first pixel at 2^18 - frac[i]), so the spans do not
// overlap. A block of outputs is summed first, with the edge pixels gathered; then their
// bytes are made eight at a time.
void RunAreaShortSse2(const TAreaShortPlan &plan, const uint8_t *source, uint8_t *dest) {
  constexpr int Block = 64;
  // One spare element each: they are stored four at a time.
  alignas(16) int32_t sums[Block * 3 + 1];
  alignas(16) int32_t terms[Block * 3 + 1];
  const int32_t *start = plan.Start;
  const int n = plan.SourceWidth;
  const int m = plan.DestWidth;
  const __m128i half = _mm_set1_epi32(int32_t(AreaHalf));
  const __m128d norm = _mm_set1_pd(double(plan.Norm) * AreaNormScale);
  // The edge pixel of boundary j; the last boundary may be pixel n, past the row, whose
  // fraction is 0.
  auto edgeBytes = [&](int j) {
    const int32_t x = start[j];
    if (x >= n) return _mm_setzero_si128();
    const uint8_t *p = source + size_t(x) * 3;
    return _mm_cvtsi32_si128(p[0] | p[1] << 8 | p[2] << 16);
  };
  __m128i edge = EdgeTerms(edgeBytes(0), plan.EdgeWeights);
  for (int first = 0; first < m; first += Block) {
    const int count = std::min(Block, m - first);
    for (int k = 0; k < count; ++k) {
      const int i = first + k;
      const uint8_t *span = source + size_t(start[i]) * 3;
      const uint8_t *next = source + size_t(start[i + 1]) * 3;
      __m128i sum, nextEdge;
      if (i < plan.VectorOutputs) {
        sum = SumShortSpan(span, start[i + 1] - start[i]);
        int32_t bytes;
        std::memcpy(&bytes, next, 4);
        // The fourth byte belongs to the next pixel; its weights are 0.
        nextEdge = EdgeTerms(_mm_cvtsi32_si128(bytes), plan.EdgeWeights + size_t(i + 1) * 8);
      } else {
        // Near the row's end, one pixel at a time.
        int32_t total[3] = {0, 0, 0};
        for (const uint8_t *p = span; p < next; p += 3)
          for (int c = 0; c < 3; ++c)
            total[c] += p[c];
        sum = _mm_setr_epi32(total[0], total[1], total[2], 0);
        nextEdge = EdgeTerms(edgeBytes(i + 1), plan.EdgeWeights + size_t(i + 1) * 8);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i *>(sums + 3 * k), sum);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(terms + 3 * k),
                       _mm_add_epi32(_mm_sub_epi32(half, edge), nextEdge));
      edge = nextEdge;
    }
    const int bytes = count * 3;
    uint8_t *out = dest + size_t(first) * 3;
    int k = 0;
    for (; k + 8 <= bytes; k += 8) {
      const __m128i low = _mm_unpacklo_epi64(AreaPair(sums + k, terms + k, norm),
                                             AreaPair(sums + k + 2, terms + k + 2, norm));
      const __m128i high = _mm_unpacklo_epi64(AreaPair(sums + k + 4, terms + k + 4, norm),
                                              AreaPair(sums + k + 6, terms + k + 6, norm));
      // Saturation holds a value just past 255 at 255, as AreaByte does.
      const __m128i words = _mm_packs_epi32(low, high);
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out + k), _mm_packus_epi16(words, words));
    }
    for (; k < bytes; ++k)
      out[k] = AreaByte(uint64_t((int64_t(sums[k]) << AreaShift) + terms[k]), plan.Norm);
  }
}

} // namespace lorvane

#endif
