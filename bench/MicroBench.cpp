// Micro benchmarks of the four scaling passes and the sharpening, printed as ratios to
// libjpeg's decode of a 1920 x 1280 photograph (the work a thumbnail cannot avoid).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Convolve.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "Stretch.h"
#include "StretchRows.h"

using namespace lorvane;

namespace {

// The fixed seed gives the same pixels on every run, so timings compare like with like. The first
// two channels are gradients plus noise of 0 to 15, the third an xor pattern. Sums past 255 wrap:
// at x = 1919 of 1920 the gradient is 254, and 254 + 15 is stored as 13.
TBitmap24 Photo(int width, int height) {
  std::mt19937 random(1);
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t *p = bitmap.Row(y) + 3 * x;
      p[0] = uint8_t(x * 255 / width + random() % 16);
      p[1] = uint8_t(y * 255 / height + random() % 16);
      p[2] = uint8_t((x ^ y) & 0xFF);
    }
  return bitmap;
}

// Takes the decoded rows and keeps none, so the decode time holds no cost of storing a picture.
class TDropSink final : public TImageRowSink {
public:
  bool Begin(int, int) noexcept override { return true; }
  bool Row(int, const uint8_t *row) noexcept override {
    benchmark::DoNotOptimize(row);
    return true;
  }
};

void BM_DecodeJpeg1920x1280(benchmark::State &state) {
  // The JPEG is made ahead of the loop, which keeps the encoding out of the time that all other
  // results are divided by.
  const std::vector<uint8_t> jpeg = EncodeJpeg(Photo(1920, 1280), 90);
  for (auto _ : state) {
    TDropSink sink;
    benchmark::DoNotOptimize(DecodeJpeg(TImageInput::Memory(jpeg.data(), jpeg.size()), sink));
  }
}

// The pass is a template argument, so one body serves all four passes. Source and dest are made
// once, outside the loop; each iteration writes over the same dest, and no allocation of it is
// timed.
template <void (*Pass)(const TBitmap24 &, TBitmap24 &, TStretchProgress)>
void RunPass(benchmark::State &state, int width, int height, int newWidth, int newHeight) {
  const TBitmap24 source = Photo(width, height);
  TBitmap24 dest(newWidth, newHeight);
  for (auto _ : state) {
    Pass(source, dest, nullptr);
    benchmark::DoNotOptimize(dest.Row(0));
  }
}

void BM_ShrinkHorzArea_1920x1280_to_150(benchmark::State &s) {
  RunPass<ShrinkHorzArea>(s, 1920, 1280, 150, 1280);
}
// Starts from the size the width pass above ends with, 150 x 1280, so the two together cost a full
// shrink to 150 x 100. The cubic pair below is chained the same way, through 150 x 75.
void BM_ShrinkVertArea_150x1280_to_100(benchmark::State &s) {
  RunPass<ShrinkVertArea>(s, 150, 1280, 150, 100);
}
void BM_StretchHorzCubic_100x75_to_150(benchmark::State &s) {
  RunPass<StretchHorzCubic>(s, 100, 75, 150, 75);
}
void BM_StretchVertCubic_150x75_to_150(benchmark::State &s) {
  RunPass<StretchVertCubic>(s, 150, 75, 150, 150);
}

// The width pass as the thumbnail maker runs it, one decoded row at a time.
// The streamed width pass on each instruction set's path (the best is the maker's).
void WidthPassRows(benchmark::State &state, int width, TWidthPassIsa isa) {
  // SkipWithError does not leave the function, so the return is what keeps a pass for an
  // unsupported instruction set from being built and run.
  if (!WidthPassIsaSupported(isa)) {
    state.SkipWithError("not supported by this processor");
    return;
  }
  const TBitmap24 source = Photo(width, 1280);
  const TWidthPass pass(width, 150, isa);
  TBitmap24 dest(150, 1280);
  for (auto _ : state) {
    // One iteration covers all 1280 rows, so the result is the cost of a whole picture and can be
    // set beside BM_ShrinkHorzArea_1920x1280_to_150.
    for (int y = 0; y < 1280; ++y)
      pass.Run(source.Row(y), dest.Row(y));
    benchmark::DoNotOptimize(dest.Row(0));
  }
}

void BM_WidthPassRows_1920x1280_to_150(benchmark::State &state) {
  WidthPassRows(state, 1920, BestWidthPassIsa());
}
void BM_WidthPassRows_1920x1280_to_150_Sse2(benchmark::State &state) {
  WidthPassRows(state, 1920, TWidthPassIsa::Sse2);
}
void BM_WidthPassRows_1920x1280_to_150_Avx2(benchmark::State &state) {
  WidthPassRows(state, 1920, TWidthPassIsa::Avx2);
}
void BM_WidthPassRows_1920x1280_to_150_Scalar(benchmark::State &state) {
  WidthPassRows(state, 1920, TWidthPassIsa::Scalar);
}
// Twice the source width, still divided by the 1920 x 1280 decode: the ratio covers 3840 x 1280
// pixels, double those of the divisor.
void BM_WidthPassRows_3840x1280_to_150_Sse2(benchmark::State &state) {
  WidthPassRows(state, 3840, TWidthPassIsa::Sse2);
}
void BM_WidthPassRows_3840x1280_to_150_Avx2(benchmark::State &state) {
  WidthPassRows(state, 3840, TWidthPassIsa::Avx2);
}

void BM_Sharpen_150x112(benchmark::State &state) {
  const TBitmap24 source = Photo(150, 112);
  for (auto _ : state)
    benchmark::DoNotOptimize(SharpenBitmap(source, false));
}

void BM_Encode_150x112_q90(benchmark::State &state) {
  const TBitmap24 source = Photo(150, 112);
  for (auto _ : state)
    benchmark::DoNotOptimize(EncodeJpeg(source, 90));
}

// Benchmarks run in the order registered here, and the reporter divides by the first result, so
// the decode must stay on top. A filter that leaves it out makes the first one that does run the
// divisor.
BENCHMARK(BM_DecodeJpeg1920x1280);
BENCHMARK(BM_ShrinkHorzArea_1920x1280_to_150);
BENCHMARK(BM_WidthPassRows_1920x1280_to_150);
BENCHMARK(BM_WidthPassRows_1920x1280_to_150_Sse2);
BENCHMARK(BM_WidthPassRows_1920x1280_to_150_Avx2);
BENCHMARK(BM_WidthPassRows_1920x1280_to_150_Scalar);
BENCHMARK(BM_WidthPassRows_3840x1280_to_150_Sse2);
BENCHMARK(BM_WidthPassRows_3840x1280_to_150_Avx2);
BENCHMARK(BM_ShrinkVertArea_150x1280_to_100);
BENCHMARK(BM_StretchHorzCubic_100x75_to_150);
BENCHMARK(BM_StretchVertCubic_150x75_to_150);
BENCHMARK(BM_Sharpen_150x112);
BENCHMARK(BM_Encode_150x112_q90);

// Prints every benchmark as a ratio to the first one instead of a bare time.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  // Collects without printing, in place of the console table. Plain runs and medians are kept;
  // means and deviations of repeated runs are not.
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        FTimes.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
  }
  void Finalize() override {
    // With nothing collected, front() below would be undefined.
    if (FTimes.empty()) return;
    std::printf("%-44s %s\n", "benchmark", "time / decode of a 1920x1280 JPEG");
    for (const auto &[name, time] : FTimes)
      std::printf("%-44s %10.4f\n", name.c_str(), time / FTimes.front().second);
    // Each AVX2 width pass against the SSE2 one measured alongside.
    for (const auto &[name, time] : FTimes) {
      const size_t at = name.rfind("_Avx2");
      if (at == std::string::npos) continue;
      // The partner is found by name alone: a name ending in 150_Avx2 looks for the same one
      // ending in 150_Sse2, so both must be spelled alike up to that suffix. A ratio of 0.60 means
      // AVX2 took 60 percent of the SSE2 time.
      const std::string sse2 = name.substr(0, at) + "_Sse2";
      for (const auto &[other, otherTime] : FTimes)
        if (other == sse2)
          std::printf("%-44s %10.4f\n", (name.substr(0, at) + " AVX2 / SSE2").c_str(), time / otherTime);
    }
  }

private:
  // Name and time per iteration in the order reported; the front entry is the divisor. The times
  // share one unit, which cancels out in the ratios.
  std::vector<std::pair<std::string, double>> FTimes;
};

} // namespace

int main(int argc, char **argv) {
  // Takes the library's own flags out of argv, and has to come before the benchmarks run.
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
