#pragma once
// The fixed-point arithmetic of the scaling passes, shared by the whole-bitmap passes
// and by the width pass that takes one row at a time from a decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lorvane {

// Fills four cubic Lagrange weights (nodes 0..3) for position x, 1 <= x < 2, scaled by
// scale and cut toward zero after adding one half, in extended precision.
void CubicWeights(int32_t (&weights)[4], int32_t scale, long double x);

// Destination index j of a cubic enlargement from n to m pixels (m >= 2): the first of
// the four source taps (may lie outside 0..n-1) and their weights at 2^20.
struct TCubicTap {
  int32_t First = 0;
  int32_t Weights[4] = {0, 0, 0, 0};
};
TCubicTap CubicTap(int n, int m, int j);

// One boundary i of an area reduction from n to m pixels: the source pixel it falls in
// and the covered fraction of that pixel at 2^18.
struct TAreaBound {
  int32_t Start = 0;
  int32_t Frac = 0;
};
TAreaBound AreaBound(int n, int m, int i);
// All m + 1 boundaries of a reduction from n to m pixels, as two tables.
void AreaBounds(int n, int m, std::vector<int32_t> &start, std::vector<int32_t> &frac);
// m / n at 2^22, rounded.
uint64_t AreaNorm(int n, int m);

inline constexpr int CubicShift = 20;                         // the cubic weights' fixed point
inline constexpr int32_t CubicOne = int32_t(1) << CubicShift; // 2^20: weights summing to one
inline constexpr int32_t CubicHalf = CubicOne / 2;            // 2^19: rounds the 2^20 sum
inline constexpr int32_t CubicMax = 255 * CubicOne;           // 255 * 2^20
inline constexpr int AreaShift = 18;                          // the area weights' fixed point
inline constexpr uint64_t AreaOne = uint64_t(1) << AreaShift; // 2^18: a whole source pixel
inline constexpr uint64_t AreaHalf = AreaOne / 2;             // 2^17: the accumulator's start
inline constexpr int AreaNormShift = 22;                      // m / n at 2^22
inline constexpr uint64_t AreaNormOne = uint64_t(1) << AreaNormShift;
// The mean is (sum at 2^18) * (norm at 2^22) >> 40; as a factor on the product in doubles.
inline constexpr int AreaMeanShift = AreaShift + AreaNormShift;
inline constexpr double AreaNormScale = 1.0 / double(uint64_t(1) << AreaMeanShift);

// The four tap indices from first on: the interior path needs no clamping; taps past
// either end repeat the edge pixel.
inline void CubicTapIndices(int32_t first, int n, size_t (&index)[4]) {
  if (first >= 0 && first + 3 <= n - 1) {
    for (int k = 0; k < 4; ++k)
      index[k] = size_t(first + k);
    return;
  }
  for (int k = 0; k < 4; ++k) {
    const int32_t i = first + k;
    index[k] = size_t(i < 0 ? 0 : i > n - 1 ? n - 1 : i);
  }
}

inline uint8_t CubicByte(int32_t acc) {
  if (acc < 0) return 0;
  if (acc > CubicMax) return 255;
  return uint8_t(acc >> CubicShift);
}

// Four taps of one channel; the taps are 3 bytes apart in a row, a row apart in a column.
inline uint8_t CubicSample(const int32_t *w, uint8_t s0, uint8_t s1, uint8_t s2, uint8_t s3) {
  return CubicByte(CubicHalf + w[0] * s0 + w[1] * s1 + w[2] * s2 + w[3] * s3);
}

// The mean is below 256 for any sane factor, but the rounded norm can lift a white
// reduction by a factor in the tens of thousands just past 255: hold it at 255.
inline uint8_t AreaByte(uint64_t acc, uint64_t norm) {
  uint64_t value = (acc * norm) >> AreaMeanShift;
  return value > 255 ? 255 : uint8_t(value);
}

// The instruction sets the area reduction of single rows has a path for, each giving
// the same bytes; the best the processor runs is found once at run time.
enum class TWidthPassIsa { Scalar, Sse2, Avx2 };
bool WidthPassIsaSupported(TWidthPassIsa isa);
TWidthPassIsa BestWidthPassIsa();
const char *WidthPassIsaName(TWidthPassIsa isa);

// Scales single rows of sourceWidth pixels to destWidth pixels: a cubic enlargement,
// an area reduction or a copy, each exactly as the whole-bitmap width passes do it.
// An isa the processor lacks falls back to the best it has.
class TWidthPass {
public:
  TWidthPass(int sourceWidth, int destWidth, TWidthPassIsa isa = BestWidthPassIsa());

  int SourceWidth() const { return FSourceWidth; }
  int DestWidth() const { return FDestWidth; }
  void Run(const uint8_t *source, uint8_t *dest) const;

private:
  enum class TMode { Copy, Cubic, Area };
  void RunCubic(const uint8_t *source, uint8_t *dest) const;
  void RunArea(const uint8_t *source, uint8_t *dest) const;

  // The longest span (pixels from one boundary's start to the next) whose channel sums
  // fit 16 bits: 255 * 257 = 65535.
  static constexpr int32_t ShortSpanMax = 257;

  int FSourceWidth = 0;
  int FDestWidth = 0;
  TMode FMode = TMode::Copy;
  TWidthPassIsa FIsa = TWidthPassIsa::Scalar;
  std::vector<TCubicTap> FTaps;
  std::vector<int32_t> FStart; // m + 1 boundaries
  std::vector<int32_t> FFrac;
  uint64_t FNorm = 0;
  bool FShortSpans = false;          // every span within ShortSpanMax: the 16-bit sums
  int FVectorOutputs = 0;            // outputs before this one may read 16 bytes at a time
  std::vector<int16_t> FEdgeWeights; // per boundary: frac >> EdgeSplit, frac & (2^EdgeSplit - 1), per channel
};

} // namespace lorvane
