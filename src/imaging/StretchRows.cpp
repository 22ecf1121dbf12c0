#include "StretchRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lorvane {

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
  weights[1] = int32_t(l1 * scale + 0.5L);
  weights[2] = int32_t(l2 * scale + 0.5L);
  weights[3] = int32_t(l3 * scale + 0.5L);
}

TCubicTap CubicTap(int n, int m, int j) {
  // Integer product, extended division: the end pixels land exactly on the source's.
  const long double pos = static_cast<long double>(int64_t(n - 1) * j) / (m - 1);
  const int32_t t = int32_t(pos);
  TCubicTap tap;
  tap.First = t - 1;
  CubicWeights(tap.Weights, 1048576, 1 + (pos - t));
  return tap;
}

TAreaBound AreaBound(int n, int m, int i) {
  const long double x = static_cast<long double>(int64_t(i) * n) / m;
  TAreaBound bound;
  bound.Start = int32_t(x);
  bound.Frac = int32_t((x - bound.Start) * 262144 + 0.5L);
  return bound;
}

uint64_t AreaNorm(int n, int m) { return uint64_t(static_cast<long double>(m) / n * 4194304 + 0.5L); }

TWidthPass::TWidthPass(int sourceWidth, int destWidth) : FSourceWidth(sourceWidth), FDestWidth(destWidth) {
  if (destWidth > sourceWidth) {
    FMode = TMode::Cubic;
    FTaps.resize(size_t(destWidth));
    for (int j = 0; j < destWidth; ++j)
      FTaps[size_t(j)] = CubicTap(sourceWidth, destWidth, j);
  } else if (destWidth < sourceWidth) {
    FMode = TMode::Area;
    FNorm = AreaNorm(sourceWidth, destWidth);
    FStart.resize(size_t(destWidth) + 1);
    FFrac.resize(size_t(destWidth) + 1);
    for (int i = 0; i <= destWidth; ++i) {
      const TAreaBound bound = AreaBound(sourceWidth, destWidth, i);
      FStart[size_t(i)] = bound.Start;
      FFrac[size_t(i)] = bound.Frac;
    }
  }
}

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
    CubicTapIndices(tap.First, n, index);
    const size_t x0 = index[0] * 3, x1 = index[1] * 3, x2 = index[2] * 3, x3 = index[3] * 3;
    uint8_t *out = dest + size_t(j) * 3;
    for (size_t c = 0; c < 3; ++c)
      out[c] = CubicSample(tap.Weights, source[x0 + c], source[x1 + c], source[x2 + c], source[x3 + c]);
  }
}

namespace {

#if defined(__SSE2__)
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

// The channel sums of the whole pixels in [p, end), sixteen bytes at a time: each
// channel masked out and summed by psadbw. The last partial load reads up to 15 bytes
// past end (masked off), so it is taken only while it stays inside the row.
inline void SumPixels(const uint8_t *p, const uint8_t *end, const uint8_t *rowEnd, uint64_t (&total)[3]) {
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
#endif

} // namespace

void TWidthPass::RunArea(const uint8_t *source, uint8_t *dest) const {
  const int32_t *start = FStart.data();
  const int32_t *frac = FFrac.data();
  [[maybe_unused]] const uint8_t *rowEnd = source + size_t(FSourceWidth) * 3;
  for (int i = 0; i < FDestWidth; ++i) {
    const uint8_t *first = source + size_t(start[i]) * 3;
    const uint8_t *last = source + size_t(start[i + 1]) * 3;
    const uint64_t firstWeight = AreaOne - uint64_t(frac[i]);
    uint64_t b = AreaHalf + first[0] * firstWeight;
    uint64_t g = AreaHalf + first[1] * firstWeight;
    uint64_t r = AreaHalf + first[2] * firstWeight;
    // Whole pixels all weigh 2^18: add the bytes, then scale the sums once.
#if defined(__SSE2__)
    uint64_t sums[3];
    SumPixels(first + 3, last, rowEnd, sums);
    const uint64_t sumB = sums[0], sumG = sums[1], sumR = sums[2];
#else
    uint64_t sumB = 0, sumG = 0, sumR = 0;
    for (const uint8_t *p = first + 3; p < last; p += 3) {
      sumB += p[0];
      sumG += p[1];
      sumR += p[2];
    }
#endif
    b += sumB << 18;
    g += sumG << 18;
    r += sumR << 18;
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
