// Whole processes over the corpus: lorvane-make with one and two jobs against the pure
// decode floor and the other thumbnailers that are installed. Every round runs each tool
// once, starting with a different one; the fastest wall time of the rounds is kept, and
// the peak memory of each process comes from wait4. The other tools run with their own
// defaults (ImageMagick, GraphicsMagick and libvips may use both cores).
//
// end_to_end_bench [corpus folder] [rounds]
//
// With LORVANE_MAKE_BASE naming another lorvane-make (say, built from an earlier commit),
// it runs too, alone and with glibc told to keep freed memory (GLIBC_TUNABLES: the
// allocator tuning a program could make with mallopt), beside this build's.
//
// end_to_end_bench --reencode <corpus> <folder> <width> <height> <files> [quality]
//   writes files JPEGs into folder: the corpus pictures scaled to width x height at
//   the quality (90 unless given), baseline, repeated in turn.
// end_to_end_bench --dry-run <folder of JPEGs> [rounds]
//   times lorvane-make --dry-run over copies of the folder's files with a 64 KiB Exif
//   segment added to each and over the same files with every APPn and COM segment
//   stripped, best of the rounds, and prints the ratio.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "PureDecode.h"
#include "Stretch.h"

namespace fs = std::filesystem;

namespace {

struct TTool {
  using TCommand =
      std::function<std::vector<std::string>(const std::vector<std::string> &files, const std::string &out)>;
  TTool(std::string name, TCommand command, std::vector<std::string> env = {})
      : Name(std::move(name)), Command(std::move(command)), Env(std::move(env)) {}

  std::string Name;
  TCommand Command;
  std::vector<std::string> Env; // NAME=value, set in the child only
  double Best = 1e30;
  double BestCpu = 1e30;
  long PeakKiB = 0;
};

// glibc keeps freed memory in the process: no mmap below its largest threshold, no trim.
const char *KeepFreedMemory =
    "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967295";

bool OnPath(const std::string &program) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs argv with stdout and stderr dropped; seconds of wall time and the child's peak RSS.
// The child runs in folder.
// cpuSeconds: the child's user and system time, which a loaded machine disturbs less.
bool RunProcess(const std::vector<std::string> &argv, const std::string &folder, double &seconds,
                long &peakKiB, const std::vector<std::string> &env = {}, double *cpuSeconds = nullptr) {
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  // The child must not write out what this process still holds in its buffer.
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    if (chdir(folder.c_str()) != 0) _exit(126);
    for (const std::string &e : env)
      putenv(const_cast<char *>(e.c_str()));
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakKiB = usage.ru_maxrss;
  if (cpuSeconds)
    *cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
}

std::vector<std::string> JpegFiles(const std::string &folder) {
  std::vector<std::string> files;
  if (fs::is_directory(folder))
    for (const auto &e : fs::directory_iterator(folder)) {
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg")) files.push_back(e.path().string());
    }
  std::sort(files.begin(), files.end());
  return files;
}

int Reencode(const std::string &corpus, const std::string &folder, int width, int height, int count,
             int quality) {
  const std::vector<std::string> files = JpegFiles(corpus);
  std::vector<std::vector<uint8_t>> encoded;
  for (const std::string &f : files) {
    lorvane::TBitmap24 bitmap;
    if (!lorvane::DecodeJpegBitmap(lorvane::TImageInput::File(f), bitmap)) continue;
    lorvane::StretchBitmap(&bitmap, width, height);
    encoded.push_back(lorvane::EncodeJpeg(bitmap, quality));
  }
  if (encoded.empty()) return 1;
  fs::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/r%04d.jpg", i);
    const std::vector<uint8_t> &bytes = encoded[size_t(i) % encoded.size()];
    std::ofstream(folder + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  }
  return 0;
}

std::vector<uint8_t> ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file without its APPn and COM segments (those before the first other marker).
std::vector<uint8_t> Stripped(const std::vector<uint8_t> &jpeg) {
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF &&
         ((jpeg[i + 1] >= 0xE0 && jpeg[i + 1] <= 0xEF) || jpeg[i + 1] == 0xFE))
    i += 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
  out.insert(out.end(), jpeg.begin() + long(std::min(i, jpeg.size())), jpeg.end());
  return out;
}

int DryRunBench(const std::string &source, int rounds) {
  const std::vector<std::string> files = JpegFiles(source);
  if (files.empty()) return 1;
  const std::string work = fs::temp_directory_path() / ("lorvane-dry-" + std::to_string(getpid()));
  const std::string plain = work + "/stripped", large = work + "/exif";
  fs::create_directories(plain);
  fs::create_directories(large);
  fs::create_directories(work + "/out");
  std::vector<uint8_t> exif = {0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
  exif.resize(2 + 65535, 0x5A);
  constexpr int Count = 1000;
  for (int i = 0; i < Count; ++i) {
    const std::vector<uint8_t> bytes = Stripped(ReadAll(files[size_t(i) % files.size()]));
    char name[32];
    std::snprintf(name, sizeof name, "/d%04d.jpg", i);
    std::ofstream(plain + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    std::vector<uint8_t> with(bytes.begin(), bytes.begin() + 2);
    with.insert(with.end(), exif.begin(), exif.end());
    with.insert(with.end(), bytes.begin() + 2, bytes.end());
    std::ofstream(large + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(with.data()), std::streamsize(with.size()));
  }
  std::vector<std::pair<std::string, std::string>> makes = {{"this build", LORVANE_MAKE}};
  if (const char *base = std::getenv("LORVANE_MAKE_BASE")) makes.push_back({"base", base});
  std::printf("lorvane-make --dry-run over %d files, best of %d rounds, wall time\n\n", Count, rounds);
  std::printf("%-12s %14s %14s %10s\n", "program", "stripped s", "64 KiB Exif s", "ratio");
  for (const auto &[name, make] : makes) {
    double best[2] = {1e30, 1e30};
    for (int round = 0; round < rounds; ++round)
      for (int k = 0; k < 2; ++k) {
        const int which = (k + round) % 2;
        double seconds = 0;
        long peak = 0;
        const std::vector<std::string> argv = {make, "--dry-run", "--output", work + "/out",
                                               which == 0 ? plain : large};
        if (RunProcess(argv, work, seconds, peak)) best[which] = std::min(best[which], seconds);
      }
    std::printf("%-12s %14.3f %14.3f %10.2f\n", name.c_str(), best[0], best[1], best[1] / best[0]);
  }
  fs::remove_all(work);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc >= 7 && std::string(argv[1]) == "--reencode")
    return Reencode(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                    argc > 7 ? std::atoi(argv[7]) : 90);
  if (argc >= 3 && std::string(argv[1]) == "--dry-run")
    return DryRunBench(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
  // The floor runs in a child of its own: the pure decode of every file, one thread, at
  // 1/1 or at the reduced scale given.
  if (argc > 2 && std::string(argv[1]) == "--decode") {
    const int denom = std::atoi(argv[2]);
    for (int i = 3; i < argc; ++i)
      if (!lorvane::bench::PureDecode(argv[i], false, denom)) return 1;
    return 0;
  }
  const char *envCorpus = std::getenv("LORVANE_CORPUS");
  const std::string corpus = argc > 1 ? argv[1] : envCorpus ? envCorpus : "/tmp/lorvane-corpus";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::vector<std::string> files = JpegFiles(corpus);
  if (files.empty()) {
    std::fprintf(stderr, "no JPEG files in %s (run bench/fetch-corpus.sh)\n", corpus.c_str());
    return 1;
  }

  const std::string work = fs::temp_directory_path() / ("lorvane-e2e-" + std::to_string(getpid()));
  fs::create_directories(work);
  // The window's defaults, without copying the originals: the peers copy nothing either.
  const std::string ini = work + "/bench.ini";
  std::ofstream(ini) << "[Make]\r\nCopy=1\r\nBrowse=0\r\n";
  const std::string self = fs::canonical("/proc/self/exe").string();

  std::vector<TTool> tools;
  auto decode = [&](const char *denom) {
    return [&, denom](auto &f, auto &) {
      std::vector<std::string> c = {self, "--decode", denom};
      c.insert(c.end(), f.begin(), f.end());
      return c;
    };
  };
  tools.push_back({"pure decode (floor)", decode("1")});
  auto make = [&](const std::string &program, const char *jobs, bool exact = false) {
    return [&, program, jobs, exact](auto &, auto &out) {
      std::vector<std::string> c = {program,  "--settings", ini,           "--output", out,
                                    "--jobs", jobs,         "--overwrite", corpus};
      if (exact) c.insert(c.begin() + 1, "--exact");
      return c;
    };
  };
  for (const char *jobs : {"1", "2"})
    tools.push_back({std::string("lorvane-make --jobs ") + jobs, make(LORVANE_MAKE, jobs)});
  for (const char *jobs : {"1", "2"})
    tools.push_back({std::string("lorvane-make --exact --jobs ") + jobs, make(LORVANE_MAKE, jobs, true)});
  for (const char *denom : {"2", "4", "8"})
    tools.push_back({std::string("pure decode at 1/") + denom, decode(denom)});
  if (const char *base = std::getenv("LORVANE_MAKE_BASE")) {
    for (const char *jobs : {"1", "2"})
      tools.push_back({std::string("base lorvane-make --jobs ") + jobs, make(base, jobs)});
    for (const char *jobs : {"1", "2"})
      tools.push_back(
          {std::string("base --jobs ") + jobs + ", malloc kept", make(base, jobs), {KeepFreedMemory}});
  }
  tools.push_back({"lorvane-make --jobs 1, malloc kept", make(LORVANE_MAKE, "1"), {KeepFreedMemory}});
  auto withFiles = [](std::vector<std::string> head, const std::vector<std::string> &f) {
    head.insert(head.end(), f.begin(), f.end());
    return head;
  };
  if (OnPath("mogrify"))
    tools.push_back(
        {"ImageMagick mogrify -thumbnail", [&](auto &f, auto &out) {
           return withFiles({"mogrify", "-path", out, "-thumbnail", "150x150", "-quality", "90"}, f);
         }});
  if (OnPath("gm"))
    tools.push_back({"GraphicsMagick mogrify -thumbnail", [&](auto &f, auto &out) {
                       // It puts each output under the input's path as given: hand it bare names.
                       std::vector<std::string> names;
                       for (const std::string &file : f)
                         names.push_back(fs::path(file).filename().string());
                       return withFiles({"gm", "mogrify", "-output-directory", out, "-thumbnail", "150x150",
                                         "-quality", "90"},
                                        names);
                     }});
  if (OnPath("vipsthumbnail"))
    tools.push_back({"vipsthumbnail", [&](auto &f, auto &out) {
                       return withFiles({"vipsthumbnail", "-s", "150x150", "-o", out + "/%s.jpg[Q=90]"}, f);
                     }});
  // Debian's Pillow belongs to the system's Python, whatever python3 comes first on PATH.
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (std::system((python + " -c 'import PIL' 2>/dev/null").c_str()) == 0)
    tools.push_back({"Pillow thumbnail()", [&](auto &f, auto &out) {
                       return withFiles(
                           {python, "-c",
                            "import sys,os\nfrom PIL import Image\nout=sys.argv[1]\n"
                            "for p in sys.argv[2:]:\n im=Image.open(p); im.thumbnail((150,150)); "
                            "im.save(os.path.join(out,os.path.basename(p)),quality=90)",
                            out},
                           f);
                     }});
  // The same in two processes, the files dealt out by a pool.
  if (std::system((python + " -c 'import PIL' 2>/dev/null").c_str()) == 0)
    tools.push_back({"Pillow thumbnail(), Pool(2)", [&](auto &f, auto &out) {
                       return withFiles(
                           {python, "-c",
                            "import sys,os\nfrom multiprocessing import Pool\nfrom PIL import Image\n"
                            "out=sys.argv[1]\n"
                            "def one(p):\n im=Image.open(p); im.thumbnail((150,150)); "
                            "im.save(os.path.join(out,os.path.basename(p)),quality=90)\n"
                            "if __name__=='__main__':\n with Pool(2) as pool: pool.map(one,sys.argv[2:])",
                            out},
                           f);
                     }});

  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < tools.size(); ++k) {
      TTool &tool = tools[(k + size_t(round)) % tools.size()];
      const std::string out = work + "/out";
      fs::remove_all(out);
      fs::create_directories(out);
      double seconds = 0, cpu = 0;
      long peak = 0;
      if (!RunProcess(tool.Command(files, out), corpus, seconds, peak, tool.Env, &cpu)) {
        std::fprintf(stderr, "%s failed\n", tool.Name.c_str());
        continue;
      }
      tool.Best = std::min(tool.Best, seconds);
      tool.BestCpu = std::min(tool.BestCpu, cpu);
      tool.PeakKiB = std::max(tool.PeakKiB, peak);
    }
  fs::remove_all(work);

  const double floor = tools[0].Best;
  const double floorCpu = tools[0].BestCpu;
  const double jobs2 = tools[2].Best;
  std::printf("%zu files in %s, best of %d rounds; wall time, and CPU time (user + system)\n\n", files.size(),
              corpus.c_str(), rounds);
  std::printf("%-36s %9s %9s %9s %9s %9s\n", "tool", "seconds", "/ floor", "/ jobs 2", "CPU/floor",
              "peak MiB");
  for (const TTool &t : tools) {
    if (t.Best >= 1e30) continue;
    std::printf("%-36s %9.3f %9.2f %9.2f %9.2f %9.1f\n", t.Name.c_str(), t.Best, t.Best / floor,
                t.Best / jobs2, t.BestCpu / floorCpu, double(t.PeakKiB) / 1024.0);
  }
  return 0;
}
