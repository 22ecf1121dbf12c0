// Times the thumbnail maker against the pure libjpeg decode of the same photographs, in
// one process, and prints the ratios; measures peak memory of making one thumbnail; and
// compares whole-process runs with other thumbnailers when they are installed.
//
//   thumbnail_bench [corpus]            ratio of MakeThumbnail + SaveThumbnail to the decode, peak memory
//   thumbnail_bench --tools [corpus]    wall-time ratios of other programs to ours, per process
//   (internal) --one IN OUT, --decode-one IN, --memory IN OUT, --memory-full IN
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "PureDecode.h"
#include "Thumbnail.h"

namespace fs = std::filesystem;
using namespace lorvane;
using lorvane::bench::PureDecode;

namespace {

constexpr int Rounds = 5;

// Wall time on a clock that never steps back. Unlike the thread CPU clock below, it also covers
// the child processes that the tool comparison waits for.
double Seconds(const std::function<void()> &work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The CPU time of this thread: on a machine shared with other work it is far steadier
// than the wall time, and the work here is single-threaded and reads cached files.
double CpuTime(const std::function<void()> &work) {
  const double start = CpuSeconds();
  work();
  return CpuSeconds() - start;
}

// Linux gives ru_maxrss in KiB. It is the highest value since the process started and never falls,
// so each memory figure needs a process of its own.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The folder is the argument, else a non-empty LORVANE_CORPUS, else the default. A folder that
// cannot be opened gives an empty list instead of an exception, and main then stops with a
// message. Sorting makes the order repeatable, since directory order is unspecified.
std::vector<fs::path> Corpus(const char *arg) {
  const char *env = std::getenv("LORVANE_CORPUS");
  const fs::path folder = arg ? arg : env && *env ? env : "/tmp/lorvane-corpus";
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(folder, error)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Makes text one literal word for the shell. A single quote cannot stand inside single quotes, so
// each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string &text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns what the command wrote to standard output, newlines included, and drops its exit status.
// A command that cannot start gives an empty string, which Find reads as "not found" and std::atol
// as 0.
std::string Run(const std::string &command) {
  std::string output;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      output += buffer;
    pclose(pipe);
  }
  return output;
}

// The one piece of work behind the in-process timing, --one and --memory, so that time and memory
// describe the same job.
bool MakeAndSave(const std::string &in, const std::string &out) {
  const TThumbnailResult result = MakeThumbnail(in, TThumbnailOptions{150, 150, false, false});
  if (result.Ok) SaveThumbnail(result.Thumb, out, ThumbnailQuality(false, 0));
  return result.Ok;
}

// A 3840 x 2400 baseline photograph cut from the largest picture of the corpus.
std::string MakeBaseline3840(const std::vector<fs::path> &files, const fs::path &folder) {
  fs::path largest;
  uintmax_t best = 0;
  for (const fs::path &file : files) {
    int w = 0, h = 0;
    // Widened before multiplying, so the pixel count of a huge picture cannot overflow int.
    if (ReadJpegSize(TImageInput::File(file.string()), w, h) && uintmax_t(w) * uintmax_t(h) > best) {
      best = uintmax_t(w) * uintmax_t(h);
      largest = file;
    }
  }
  TBitmap24 source;
  if (!DecodeJpegBitmap(TImageInput::File(largest.string()), source)) return {};
  if (source.Width() < 3840 || source.Height() < 2400) return {};
  TBitmap24 cut(3840, 2400);
  // Takes the top left corner. Each copy is as long as a row of the cut, which fits in the source
  // row because the source is at least as wide.
  for (int y = 0; y < 2400; ++y)
    std::copy(source.Row(y), source.Row(y) + cut.Stride(), cut.Row(y));
  const std::vector<uint8_t> bytes = EncodeJpeg(cut, 92);
  const std::string path = (folder / "baseline-3840x2400.jpg").string();
  if (FILE *f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

// Starts this program again once for each figure and reads the single number it prints. Measured
// here instead, the peak would include everything the timing rounds had already used.
void ReportMemory(const std::string &self, const std::string &file, const fs::path &folder) {
  int w = 0, h = 0;
  ReadJpegSize(TImageInput::File(file), w, h);
  // The size of the bare pixels, for scale: 3840 x 2400 x 3 is 27,648,000 bytes, or 26.4 MiB.
  const double rgbMiB = double(w) * h * 3 / 1048576.0;
  const std::string out = (folder / "memory.jpg").string();
  const long streamed = std::atol(Run(Quote(self) + " --memory " + Quote(file) + " " + Quote(out)).c_str());
  const long full = std::atol(Run(Quote(self) + " --memory-full " + Quote(file)).c_str());
  const long idle = std::atol(Run(Quote(self) + " --memory-idle").c_str());
  std::printf("  %-28s %5dx%-5d peak RSS %6.1f MiB (process alone %.1f MiB; whole-bitmap decode %.1f MiB; "
              "24-bit picture %.1f MiB)\n",
              fs::path(file).filename().c_str(), w, h, streamed / 1024.0, idle / 1024.0, full / 1024.0,
              rgbMiB);
}

int InProcess(const std::string &self, const std::vector<fs::path> &files) {
  // The process id in the name keeps two runs at the same time from writing into, or removing,
  // each other's folder.
  const fs::path out = fs::temp_directory_path() / ("lorvane-bench-" + std::to_string(getpid()));
  fs::create_directories(out);
  std::printf("corpus: %zu files; box 150 x 150, quality 90, single thread, %d rounds\n", files.size(),
              Rounds);
  // Warm the page cache and check every file decodes.
  for (const fs::path &file : files)
    if (!PureDecode(file.string())) std::printf("  cannot decode %s\n", file.c_str());

  // Each file is timed both ways, alternately, in every round; the fastest of each is kept,
  // so that load from other processes falls on both sides alike and mostly drops out.
  // (c) is (a) that also keeps the APP1 blocks and reads the EXIF orientation, as the
  // maker does: c/a is what reading the orientation costs.
  std::vector<double> decode(files.size(), 1e9), make(files.size(), 1e9), oriented(files.size(), 1e9);
  // Counts from 1 because the number is printed; it also sets which way starts.
  for (int round = 1; round <= Rounds; ++round) {
    double roundDecode = 0, roundMake = 0, roundOriented = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string in = files[i].string();
      const std::string to = (out / files[i].filename()).string();
      double a = 0, b = 0, c = 0;
      // The order turns from round to round, so each way comes first, between and last.
      const std::function<void()> ways[] = {[&] { a = CpuTime([&] { PureDecode(in); }); },
                                            [&] { c = CpuTime([&] { PureDecode(in, true); }); },
                                            [&] { b = CpuTime([&] { MakeAndSave(in, to); }); }};
      // Round 1 runs c, b, a; round 2 runs b, a, c; round 3 runs a, c, b; then it repeats.
      for (int k = 0; k < 3; ++k)
        ways[(k + round) % 3]();
      decode[i] = std::min(decode[i], a);
      make[i] = std::min(make[i], b);
      oriented[i] = std::min(oriented[i], c);
      roundDecode += a;
      roundMake += b;
      roundOriented += c;
    }
    // Built from this round's times alone, so the spread between these lines shows how noisy the
    // machine is. The final figures use the fastest times instead.
    std::printf("round %d: (b) MakeThumbnail + SaveThumbnail / (a) pure 1/1 decode = %.3f; "
                "(c) decode reading the orientation / (a) = %.3f\n",
                round, roundMake / roundDecode, roundOriented / roundDecode);
  }
  // The fastest times of one file may come from different rounds, so these sums can be lower than
  // those of any single round.
  double sumDecode = 0, sumMake = 0, sumOriented = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    sumDecode += decode[i];
    sumMake += make[i];
    sumOriented += oriented[i];
  }
  std::printf("b/a over the corpus, CPU time, fastest of %d per file: %.3f (target at most 1.10)\n", Rounds,
              sumMake / sumDecode);
  std::printf("c/a over the corpus (reading the EXIF orientation): %.3f\n", sumOriented / sumDecode);
  for (size_t i = 0; i < files.size(); ++i)
    std::printf("  %-28s b/a %.3f  c/a %.3f\n", files[i].filename().c_str(), make[i] / decode[i],
                oriented[i] / decode[i]);

  std::printf("peak memory of making one thumbnail (a process per picture):\n");
  // Written after the timing and not added to files, so it has no part in the ratios above.
  const std::string baseline = MakeBaseline3840(files, out);
  if (!baseline.empty()) ReportMemory(self, baseline, out);
  // Largest in bytes here, while the baseline cut is chosen by pixel count, so the two may come
  // from different pictures. front() needs a non-empty list, which main ensures.
  fs::path largest = files.front();
  for (const fs::path &file : files)
    if (fs::file_size(file) > fs::file_size(largest)) largest = file;
  ReportMemory(self, largest.string(), out);
  fs::remove_all(out);
  return 0;
}

// Wall time of running command once per file ({in}, {out} replaced) or once in all.
double TimeCommands(const std::vector<std::string> &commands) {
  // The commands run one after another, and the time of starting each shell and program counts.
  // That is why our own maker is also run as separate processes in this comparison.
  return Seconds([&] {
    for (const std::string &command : commands)
      if (std::system(command.c_str()) != 0) std::printf("  failed: %s\n", command.c_str());
  });
}

// Returns the first name that exists, so the order of names is the order of preference. A name
// with a slash is checked on disk; any other is looked up on the PATH by the shell, and the first
// line of the answer is kept. Empty when none is found.
std::string Find(const std::vector<std::string> &names) {
  for (const std::string &name : names) {
    if (name.find('/') != std::string::npos) {
      if (fs::exists(name)) return name;
      continue;
    }
    const std::string found = Run("command -v " + name + " 2>/dev/null");
    if (!found.empty()) return found.substr(0, found.find('\n'));
  }
  return {};
}

int Tools(const std::string &self, const std::vector<fs::path> &files) {
  const fs::path out = fs::temp_directory_path() / ("lorvane-tools-" + std::to_string(getpid()));
  fs::create_directories(out);
  // One thread everywhere, as our maker runs on one.
  setenv("OMP_NUM_THREADS", "1", 1);
  // Set in this process because the programs started through std::system inherit its environment.
  setenv("MAGICK_THREAD_LIMIT", "1", 1);
  setenv("VIPS_CONCURRENCY", "1", 1);

  // Turns a pattern into one command per file. The paths go in already quoted, so patterns must
  // not put quotes around {in} or {out}. Output names repeat the input names, so each program
  // overwrites the results of the one before.
  auto perFile = [&](const std::string &pattern) {
    std::vector<std::string> commands;
    for (const fs::path &file : files) {
      std::string command = pattern;
      for (auto [key, value] : {std::pair<std::string, std::string>{"{in}", Quote(file.string())},
                                {"{out}", Quote((out / file.filename()).string())}})
        for (size_t at; (at = command.find(key)) != std::string::npos;)
          command.replace(at, key.size(), value);
      commands.push_back(command + " >/dev/null 2>&1");
    }
    return commands;
  };
  // Each path brings its own leading space, so the list can be appended straight to a command.
  std::string all;
  for (const fs::path &file : files)
    all += " " + Quote(file.string());

  struct TTool {
    std::string Name;
    std::vector<std::string> Commands;
  };
  // The first two entries must stay the decode and our maker, in this order: the table at the end
  // divides by best[0] and best[1]. Programs that are not installed are simply not added.
  std::vector<TTool> tools;
  tools.push_back(
      {"pure 1/1 decode (ours, a process per file)", perFile(Quote(self) + " --decode-one {in}")});
  tools.push_back(
      {"MakeThumbnail+SaveThumbnail (ours, a process per file)", perFile(Quote(self) + " --one {in} {out}")});
  if (const std::string convert = Find({"/usr/bin/convert-im6.q16", "/usr/bin/convert"}); !convert.empty())
    tools.push_back({"ImageMagick convert -thumbnail (per file)",
                     perFile(Quote(convert) + " {in} -thumbnail 150x150 -quality 90 {out}")});
  // One process takes the whole list, so its start-up is paid once, unlike in the per-file rows.
  // -path matters: without it mogrify would write the thumbnails over the corpus pictures.
  if (const std::string mogrify = Find({"/usr/bin/mogrify-im6.q16", "/usr/bin/mogrify"}); !mogrify.empty())
    tools.push_back({"ImageMagick mogrify -thumbnail (one process)",
                     {Quote(mogrify) + " -path " + Quote(out.string()) + " -thumbnail 150x150 -quality 90" +
                      all + " >/dev/null 2>&1"}});
  // As with mogrify above, the output directory keeps the originals from being replaced.
  if (const std::string gm = Find({"gm"}); !gm.empty())
    tools.push_back({"GraphicsMagick gm mogrify -thumbnail (one process)",
                     {Quote(gm) + " mogrify -output-directory " + Quote(out.string()) +
                      " -thumbnail 150x150 -quality 90" + all + " >/dev/null 2>&1"}});
  // The bracketed suffix belongs to the output name and gives vips the JPEG quality; it joins the
  // quoted path into one shell word.
  if (const std::string vips = Find({"vipsthumbnail"}); !vips.empty())
    tools.push_back(
        {"libvips vipsthumbnail (per file)", perFile(Quote(vips) + " {in} -s 150x150 -o {out}[Q=90]")});
  // echo runs only if the import succeeds, so the output starts with "yes" exactly when Pillow can
  // be used.
  if (Run("python3 -c 'import PIL' 2>/dev/null && echo yes").find("yes") == 0)
    tools.push_back({"Pillow thumbnail() (per file)",
                     perFile("python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                             "im.thumbnail((150, 150)); im.save(sys.argv[2], quality=90)' {in} {out}")});

  std::vector<double> best(tools.size(), 1e9);
  // The rounds are outside and the programs inside, so a short spell of load does not hit all
  // three runs of one program.
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < tools.size(); ++i)
      best[i] = std::min(best[i], TimeCommands(tools[i].Commands));
  std::printf("whole-process wall time, best of 3, %zu files, one thread:\n", files.size());
  std::printf("  %-56s %12s %12s\n", "", "/ decode", "/ ours");
  // Above 1 means slower than the reference. If the decode takes 2.0 s, ours 2.2 s and a program
  // 6.6 s, its row shows 3.30x and 3.00x.
  for (size_t i = 0; i < tools.size(); ++i)
    std::printf("  %-56s %11.2fx %11.2fx\n", tools[i].Name.c_str(), best[i] / best[0], best[i] / best[1]);
  fs::remove_all(out);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  // Resolved to a real path here because the name is later run from a shell, where /proc/self
  // would mean another process.
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--one" && argc == 4) return MakeAndSave(argv[2], argv[3]) ? 0 : 1;
  if (mode == "--decode-one" && argc == 3) return PureDecode(argv[2]) ? 0 : 1;
  // This mode and the two below print the bare number and nothing else, since ReportMemory passes
  // the output to std::atol.
  if (mode == "--memory" && argc == 4) {
    MakeAndSave(argv[2], argv[3]);
    std::printf("%ld\n", PeakKiB());
    return 0;
  }
  if (mode == "--memory-full" && argc == 3) {
    // Holds the whole decoded picture at once, the case that the streamed figure is set against.
    TBitmap24 bitmap;
    DecodeJpegBitmap(TImageInput::File(argv[2]), bitmap);
    std::printf("%ld\n", PeakKiB());
    return 0;
  }
  // What the process needs before it touches a picture; the other two figures include it.
  if (mode == "--memory-idle") {
    std::printf("%ld\n", PeakKiB());
    return 0;
  }
  const bool tools = mode == "--tools";
  const std::vector<fs::path> files =
      Corpus(tools ? (argc > 2 ? argv[2] : nullptr) : (argc > 1 ? argv[1] : nullptr));
  // Both reports need at least one file: the ratios divide by summed times, and the memory report
  // starts from the first entry.
  if (files.empty()) {
    std::fprintf(stderr, "no JPEG files: run bench/fetch-corpus.sh first\n");
    return 2;
  }
  return tools ? Tools(self, files) : InProcess(self, files);
}
