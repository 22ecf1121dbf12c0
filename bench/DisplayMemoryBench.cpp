// Peak memory of lorvane-make making the gallery's large display images: eight noisy
// 5000 x 3500 photos, display box 8192 (the images keep the photos' size), quality 100, so
// each display image is a file of tens of megabytes. Runs the command with eight jobs under
// each budget and prints the process's peak RSS (wait4) beside it.
//
// display_memory_bench [--make PATH] [--keep DIR] [budgets in MiB ...]   (default: 256 400)
// --make: another lorvane-make to run; --keep: make the photos and settings in DIR (src/,
// bench.ini) and leave them there, for runs of one's own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Bitmap24.h"
#include "JpegEncoder.h"

namespace fs = std::filesystem;

namespace {

// Gradients under noise of +-40 levels: at quality 100 about 0.46 of the raw pixels.
lorvane::TBitmap24 NoisyPhoto(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-40, 40);
  lorvane::TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      const int base[3] = {x * 255 / width, y * 255 / height, (x + y) % 256};
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = uint8_t(std::clamp(base[c] / 2 + 64 + noise(random), 0, 255));
    }
  }
  return bitmap;
}

// Runs argv with its output dropped; the exit status, wall seconds and peak RSS.
int Run(const std::vector<std::string> &argv, double &seconds, long &peakKiB) {
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::fflush(stdout); // else the child would write what is buffered once more
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char **argv) {
  std::string make = LORVANE_MAKE;
  std::string work = fs::temp_directory_path() / ("lorvane-display-" + std::to_string(getpid()));
  bool keep = false;
  std::vector<long> budgets;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--make" && i + 1 < argc) {
      make = argv[++i];
    } else if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
      work = argv[++i];
      keep = true;
    } else {
      budgets.push_back(std::atol(argv[i]));
    }
  }
  if (budgets.empty()) budgets = {256, 400};

  fs::create_directories(work + "/src");
  for (int i = 0; i < 8; ++i) {
    const std::vector<uint8_t> bytes = lorvane::EncodeJpeg(NoisyPhoto(5000, 3500, uint32_t(i)), 95);
    std::ofstream(work + "/src/p" + std::to_string(i) + ".jpg", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::ofstream(work + "/bench.ini") << "[Make]\r\nCopy=1\r\nBrowse=0\r\nDisplayX=8192\r\nDisplayY=8192\r\n"
                                     << "[JPEG]\r\nQuality=1\r\nQNum=100\r\n";

  std::printf("8 noisy 5000 x 3500 photos, gallery style, display box 8192, quality 100\n");
  std::printf("%-28s %8s %10s %10s %8s\n", "lorvane-make --jobs 8", "status", "peak MiB", "budget",
              "seconds");
  for (long budget : budgets) {
    fs::remove_all(work + "/out");
    fs::create_directories(work + "/out");
    const std::vector<std::string> command = {make,
                                              "--jobs",
                                              "8",
                                              "--style",
                                              "gallery",
                                              "--memory",
                                              std::to_string(budget),
                                              "--settings",
                                              work + "/bench.ini",
                                              "--output",
                                              work + "/out",
                                              work + "/src"};
    double seconds = 0;
    long peakKiB = 0;
    const int status = Run(command, seconds, peakKiB);
    uint64_t display = 0;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(work + "/out/thumbnail/display", error))
      display += entry.file_size();
    const std::string label = "--memory " + std::to_string(budget);
    std::printf("%-28s %8d %10.1f %10ld %8.1f   peak / budget %.2f, display files %.0f MiB\n", label.c_str(),
                status, peakKiB / 1024.0, budget, seconds, peakKiB / 1024.0 / double(budget),
                double(display) / (1 << 20));
  }
  fs::remove_all(work + "/out");
  if (!keep) fs::remove_all(work);
  return 0;
}
