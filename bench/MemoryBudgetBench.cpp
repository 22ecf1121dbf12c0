// Peak memory of lorvane-make over files whose headers ask for a lot of decode memory: eight
// progressive files of about 600 bytes that declare 16384 x 16384 (libjpeg then holds the
// whole coefficient buffer, 768 MiB at 4:2:0, and fills it from the short scans). Runs the
// command with eight jobs under the default budget and under others, and prints each
// process's peak RSS (wait4) beside its budget.
//
// memory_budget_bench [budgets in MiB ...]   (default: the default budget, then 2048)
//
// memory_budget_bench --hostile DIR: the hostile set. For every file of DIR (the crafted
// files the codecs' tests write with LORVANE_HOSTILE_SET=DIR, and any others put there),
// eight copies in a folder of their own go through lorvane-make --jobs 8 --memory 256; each
// run's peak RSS is printed beside the limit: the budget plus the program's own size, which
// a run over one small photo shows.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "DecodeBudget.h"
#include "ImageSource.h"

namespace fs = std::filesystem;

namespace {

// A 16 x 16 progressive JPEG whose frame header is then made to claim size x size.
std::vector<unsigned char> LargeProgressiveHeader(int size) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char *buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&cinfo, &buffer, &length);
  cinfo.image_width = cinfo.image_height = 16;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(16 * 3, 128);
  while (cinfo.next_scanline < 16) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<unsigned char> bytes(buffer, buffer + length);
  std::free(buffer);
  for (size_t i = 2; i + 9 < bytes.size();) {
    if (bytes[i + 1] == 0xC2) {
      bytes[i + 5] = bytes[i + 7] = static_cast<unsigned char>(size >> 8);
      bytes[i + 6] = bytes[i + 8] = static_cast<unsigned char>(size & 0xFF);
      break;
    }
    i += 2 + size_t(bytes[i + 2] << 8 | bytes[i + 3]);
  }
  return bytes;
}

// Runs argv with its output dropped; the exit status, wall seconds and peak RSS.
int Run(const std::vector<std::string> &argv, double &seconds, long &peakKiB) {
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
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

// The hostile set: eight copies (hard links: the sparse files stay sparse) of each file.
int RunHostile(const std::string &dir) {
  const std::string work = fs::temp_directory_path() / ("lorvane-hostile-" + std::to_string(getpid()));
  fs::create_directories(work);
  std::ofstream(work + "/bench.ini") << "[Make]\r\nCopy=0\r\nBrowse=0\r\n";
  const auto runOn = [&](const std::string &folder, long &peakKiB) {
    double seconds = 0;
    fs::remove_all(work + "/out");
    return Run({LORVANE_MAKE, "--jobs", "8", "--memory", "256", "--settings", work + "/bench.ini", "--output",
                work + "/out", folder},
               seconds, peakKiB);
  };
  // The program's own size: a run over one small photo.
  fs::create_directories(work + "/small");
  {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    FILE *out = std::fopen((work + "/small/a.jpg").c_str(), "wb");
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = 320;
    cinfo.image_height = 240;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(320 * 3, 128);
    while (cinfo.next_scanline < 240) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
  }
  long fixedKiB = 0;
  runOn(work + "/small", fixedKiB);
  const double limit = 256 + fixedKiB / 1024.0;
  std::printf("lorvane-make --jobs 8 --memory 256 over 8 copies of each file; the program alone: %.1f MiB,\n"
              "so the limit is %.1f MiB\n",
              fixedKiB / 1024.0, limit);
  std::printf("%-48s %10s %7s %10s\n", "file", "bytes", "status", "peak MiB");
  int over = 0;
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path &file : files) {
    const std::string folder = work + "/set";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < 8; ++i)
      fs::create_hard_link(file, folder + "/" + std::to_string(i) + "-" + file.filename().string());
    long peakKiB = 0;
    const int status = runOn(folder, peakKiB);
    const bool within = peakKiB / 1024.0 <= limit;
    if (!within) ++over;
    std::printf("%-48s %10ju %7d %10.1f %s\n", file.filename().c_str(), uintmax_t(fs::file_size(file)),
                status, peakKiB / 1024.0, within ? "" : "OVER");
  }
  std::printf("%d of %zu over the limit\n", over, files.size());
  fs::remove_all(work);
  return over == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--hostile") return RunHostile(argv[2]);
  const uint64_t defaultMiB = lorvane::DefaultDecodeBudget() >> 20;
  std::vector<long> budgets;
  for (int i = 1; i < argc; ++i)
    budgets.push_back(std::atol(argv[i]));
  if (budgets.empty()) budgets = {0, 2048};

  const std::string work = fs::temp_directory_path() / ("lorvane-budget-" + std::to_string(getpid()));
  fs::create_directories(work + "/src");
  fs::create_directories(work + "/out");
  const std::vector<unsigned char> bomb = LargeProgressiveHeader(16384);
  for (int i = 0; i < 8; ++i)
    std::ofstream(work + "/src/p" + std::to_string(i) + ".jpg", std::ios::binary)
        .write(reinterpret_cast<const char *>(bomb.data()), std::streamsize(bomb.size()));
  std::ofstream(work + "/bench.ini") << "[Make]\r\nCopy=0\r\nBrowse=0\r\n";
  lorvane::TImageHeader header;
  lorvane::ReadImageHeader(lorvane::TImageInput::Memory(bomb.data(), bomb.size()), header);
  const uint64_t need = header.MemoryAt(1);

  std::printf("8 progressive files of %zu bytes declaring 16384 x 16384; estimate %.0f MiB each\n",
              bomb.size(), double(need) / (1 << 20));
  std::printf("%-36s %8s %10s %10s %8s\n", "lorvane-make --jobs 8", "status", "peak MiB", "budget",
              "seconds");
  for (long budget : budgets) {
    std::vector<std::string> command = {LORVANE_MAKE,        "--jobs",   "8",          "--settings",
                                        work + "/bench.ini", "--output", work + "/out"};
    if (budget > 0) {
      command.push_back("--memory");
      command.push_back(std::to_string(budget));
    }
    command.push_back(work + "/src");
    double seconds = 0;
    long peakKiB = 0;
    const int status = Run(command, seconds, peakKiB);
    const long shown = budget > 0 ? budget : long(defaultMiB);
    const std::string label = budget > 0 ? "--memory " + std::to_string(budget) : "default budget";
    std::printf("%-36s %8d %10.1f %10ld %8.1f   peak / budget %.2f\n", label.c_str(), status,
                peakKiB / 1024.0, shown, seconds, peakKiB / 1024.0 / double(shown));
  }
  fs::remove_all(work);
  return 0;
}
