// Reduced-size decoding against the exact (full-size) decode, in one process over the
// corpus: the thumbnails' difference (PSNR, largest channel difference) and the CPU time of
// the decode alone at each scale and of the whole thumbnail, as ratios to the 1/1 decode.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ImageSource.h"
#include "Thumbnail.h"

namespace {

using namespace lorvane;

// Counts the calling thread only, so waiting and other processes' work stay out of the figure.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Rows read and dropped.
class TDropSink final : public TImageRowSink {
public:
  bool Begin(int, int) noexcept override { return true; }
  bool Row(int, const uint8_t *) noexcept override { return true; }
};

bool DecodeAt(const std::string &path, int scale) {
  const auto source = OpenImageSource(TImageInput::File(path));
  TDropSink sink;
  return source && source->ReadRows({scale}, sink);
}

// Walks a's size and reads the same positions in b, so b must be at least as large. A row is taken
// as Width() * 3 colour bytes, which leaves any padding out of the result.
void Compare(const TBitmap24 &a, const TBitmap24 &b, double &psnr, int &largest) {
  double sum = 0;
  largest = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 3; ++x) {
      const int d = int(a.Row(y)[x]) - int(b.Row(y)[x]);
      sum += double(d) * d;
      largest = std::max(largest, std::abs(d));
    }
  // The mean is over single channel values. If every one differs by 1, sum equals their count and
  // the result is 10 * log10(65025), about 48.1 dB. Identical pictures would divide by zero, so
  // they are given 99.
  psnr = sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.Width() * a.Height() * 3 / sum);
}

} // namespace

int main(int argc, char **argv) {
  const char *env = std::getenv("LORVANE_CORPUS");
  const std::string folder = argc > 1 ? argv[1] : env ? env : "/tmp/lorvane-corpus";
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no files in %s\n", folder.c_str());
    return 1;
  }
  constexpr int Rounds = 5;
  TThumbnailOptions reduced, exact;
  // The two option sets differ in this flag alone, so any difference between the thumbnails comes
  // from the decode scale.
  exact.Exact = true;
  // Ways: decode at 1/1, 1/2, 1/4, 1/8; thumbnail exact; thumbnail reduced.
  const std::vector<std::function<bool(const std::string &)>> ways = {
      [](const std::string &p) { return DecodeAt(p, 1); },
      [](const std::string &p) { return DecodeAt(p, 2); },
      [](const std::string &p) { return DecodeAt(p, 4); },
      [](const std::string &p) { return DecodeAt(p, 8); },
      [&](const std::string &p) { return MakeThumbnail(p, exact).Ok; },
      [&](const std::string &p) { return MakeThumbnail(p, reduced).Ok; }};
  std::vector<double> total(ways.size(), 0);
  std::vector<double> psnrs;
  int worstLargest = 0;
  std::printf("%-32s %11s %6s %5s %7s %7s %7s %7s %7s\n", "file", "size", "scale", "psnr", "max", "1/2",
              "1/4", "1/8", "red/ex");
  for (const std::string &file : files) {
    // The start value is far above any real time, so the first round always replaces it.
    std::vector<double> best(ways.size(), 1e9);
    for (int round = 0; round < Rounds; ++round)
      for (size_t k = 0; k < ways.size(); ++k) {
        const size_t way = (k + size_t(round)) % ways.size(); // the order turns from round to round
        const double start = CpuSeconds();
        ways[way](file);
        best[way] = std::min(best[way], CpuSeconds() - start);
      }
    for (size_t k = 0; k < ways.size(); ++k)
      total[k] += best[k];
    // Made again outside the timed loop, because the timed calls keep only the Ok flag and not the
    // pictures.
    const TThumbnailResult a = MakeThumbnail(file, reduced), b = MakeThumbnail(file, exact);
    TImageHeader header;
    ReadImageHeader(TImageInput::File(file), header);
    double psnr = 0;
    int largest = 0;
    Compare(a.Thumb, b.Thumb, psnr, largest);
    psnrs.push_back(psnr);
    worstLargest = std::max(worstLargest, largest);
    std::printf("%-32s %5dx%-5d %6d %5.1f %7d %7.3f %7.3f %7.3f %7.3f\n",
                std::filesystem::path(file).filename().c_str(), header.Width, header.Height,
                ThumbnailDecodeScale(header, reduced), psnr, largest, best[1] / best[0], best[2] / best[0],
                best[3] / best[0], best[5] / best[4]);
  }
  // Ascending order puts the worst value in front. With an even count, size / 2 picks the upper of
  // the two middle values. The list has one entry per file, and an empty folder has already ended
  // the program.
  std::sort(psnrs.begin(), psnrs.end());
  std::printf("\n150 x 150 box, reduced against exact: PSNR median %.1f dB, worst %.1f dB, largest "
              "difference %d of 255\n",
              psnrs[psnrs.size() / 2], psnrs.front(), worstLargest);
  std::printf("corpus CPU time, fastest of %d per file, ratios to the 1/1 decode:\n", Rounds);
  // These are ratios of sums, so slow files weigh more than in a mean of the per-file ratios. Two
  // files taking 10 and 100 ms at 1/1 and 5 and 25 ms at 1/2 give 30 / 110 = 0.273, where the mean
  // of 0.5 and 0.25 would be 0.375.
  std::printf("  decode 1/2 %.3f  1/4 %.3f  1/8 %.3f\n", total[1] / total[0], total[2] / total[0],
              total[3] / total[0]);
  std::printf("  thumbnail exact %.3f  reduced %.3f  (reduced / exact %.3f)\n", total[4] / total[0],
              total[5] / total[0], total[5] / total[4]);
  return 0;
}
