// libjpeg-turbo's decode at eighths of the size (M/8) against 1/1 and 1/2, in one process
// over a folder: whether a scale between a half and the full size would make a display image
// cheaper than the full decode. Thread CPU time, fastest of the rounds per file and scale.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "PureDecode.h"

namespace {

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scaled_decode_bench FOLDER [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::directory_iterator(argv[1]))
    if (e.is_regular_file()) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  const int eighths[] = {8, 7, 6, 5, 4};
  std::vector<double> total(std::size(eighths));
  for (const std::string &file : files) {
    std::vector<double> best(std::size(eighths), 1e9);
    for (int round = 0; round < rounds; ++round)
      for (size_t k = 0; k < std::size(eighths); ++k) {
        // The order turns from round to round, so no scale always runs first.
        const size_t i = (k + size_t(round)) % std::size(eighths);
        const double start = CpuSeconds();
        if (!lorvane::bench::PureDecode(file, false, 8, eighths[i])) {
          std::fprintf(stderr, "%s: not decoded\n", file.c_str());
          return 1;
        }
        best[i] = std::min(best[i], CpuSeconds() - start);
      }
    for (size_t i = 0; i < best.size(); ++i)
      total[i] += best[i];
  }
  std::printf("%zu files, CPU time of the decode alone, fastest of %d, ratio to 8/8 (1/1):\n", files.size(),
              rounds);
  for (size_t i = 0; i < total.size(); ++i)
    std::printf("  %d/8  %8.3f s  %.3f\n", eighths[i], total[i], total[i] / total[0]);
  return 0;
}
