// lorvane-make --update against the full run, whole processes on a folder of 1,000 photos made
// from the corpus (1600 x 1000 re-encodes, each shifted differently so no two are alike), two
// jobs, copies of the originals on:
//   - the full run into an empty folder;
//   - --update with nothing changed;
//   - --update after adding 10 photos and touching 5, beside a full run of those 15 alone;
// best wall time of the rounds, as ratios to the full run. Then the peak memory (wait4) of
// --update on 10,000 unchanged entries (hard links to one 400 x 250 photo, so the folder is made
// quickly; the record and the list are what grows).
//
// update_bench [corpus folder] [rounds]
#include <fcntl.h>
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
#include <string>
#include <vector>

#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "Stretch.h"

namespace fs = std::filesystem;
using lorvane::TBitmap24;

namespace {

constexpr int kPhotos = 1000;
constexpr int kAdded = 10;
constexpr int kTouched = 5;
constexpr int kLargeEntries = 10000;

struct TOutcome {
  double Seconds = 0;
  long PeakKiB = 0;
};

// Runs argv with its output dropped; false unless it ends with status 0.
bool RunProcess(const std::vector<std::string> &argv, TOutcome &outcome) {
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
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  outcome.PeakKiB = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "photo%05d.jpg", i);
  return name;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Photo i: corpus picture i % n scaled to 1600 x 1000, its columns rotated by a step of its own.
bool MakePhotos(const std::vector<TBitmap24> &scaled, int first, int count, const std::string &folder) {
  for (int i = first; i < first + count; ++i) {
    const TBitmap24 &base = scaled[size_t(i) % scaled.size()];
    const int width = base.Width();
    const int shift = (int(size_t(i) / scaled.size()) * 37 + 1) % width;
    TBitmap24 photo(width, base.Height());
    for (int y = 0; y < base.Height(); ++y) {
      const uint8_t *from = base.Row(y);
      uint8_t *to = photo.Row(y);
      std::copy(from + size_t(shift) * 3, from + size_t(width) * 3, to);
      std::copy(from, from + size_t(shift) * 3, to + size_t(width - shift) * 3);
    }
    if (!WriteFile(folder + "/" + Name(i), lorvane::EncodeJpeg(photo, 90))) return false;
  }
  return true;
}

void Touch(const std::string &path, long seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void Fresh(const std::string &folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

} // namespace

int main(int argc, char **argv) {
  const char *envCorpus = std::getenv("LORVANE_CORPUS");
  const std::string corpus = argc > 1 ? argv[1] : envCorpus ? envCorpus : "/tmp/lorvane-corpus";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<std::string> files;
  if (fs::is_directory(corpus))
    for (const auto &e : fs::directory_iterator(corpus)) {
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg")) files.push_back(e.path().string());
    }
  std::sort(files.begin(), files.end());
  std::vector<TBitmap24> scaled;
  for (const std::string &file : files) {
    TBitmap24 bitmap;
    if (!lorvane::DecodeJpegBitmap(lorvane::TImageInput::File(file), bitmap)) continue;
    lorvane::StretchBitmap(&bitmap, 1600, 1000);
    scaled.push_back(std::move(bitmap));
  }
  if (scaled.empty()) {
    std::fprintf(stderr, "no JPEG files in %s (run bench/fetch-corpus.sh)\n", corpus.c_str());
    return 1;
  }

  const std::string work = fs::temp_directory_path() / ("lorvane-update-" + std::to_string(getpid()));
  const std::string photos = work + "/photos", extra = work + "/extra", out = work + "/out",
                    alone = work + "/alone", ini = work + "/bench.ini";
  fs::create_directories(photos);
  fs::create_directories(extra);
  // The window's defaults: a web page, copies of the originals on.
  std::ofstream(ini) << "[Make]\r\nCopy=0\r\nBrowse=0\r\n";
  std::fprintf(stderr, "making %d photos of 1600x1000 from %zu corpus pictures...\n", kPhotos + kAdded,
               scaled.size());
  if (!MakePhotos(scaled, 0, kPhotos, photos) || !MakePhotos(scaled, kPhotos, kAdded, extra)) {
    std::fprintf(stderr, "cannot write the photos in %s\n", work.c_str());
    return 1;
  }
  // The photo behind the 10,000 entries: small, so their copies stay small too.
  lorvane::StretchBitmap(&scaled[0], 400, 250);
  if (!WriteFile(work + "/one.jpg", lorvane::EncodeJpeg(scaled[0], 90))) return 1;
  scaled.clear();

  auto make = [&](const std::string &source, const std::string &output, bool update,
                  const std::vector<std::string> &names = {}) {
    std::vector<std::string> c = {LORVANE_MAKE, "--settings", ini, "--output",
                                  output,       "--jobs",     "2", "--overwrite"};
    if (update) c.push_back("--update");
    c.push_back(source);
    c.insert(c.end(), names.begin(), names.end());
    return c;
  };
  TOutcome best[4];
  for (TOutcome &b : best)
    b.Seconds = 1e30;
  long updatePeakKiB = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int i = kPhotos; i < kPhotos + kAdded; ++i)
      fs::remove(photos + "/" + Name(i));
    Fresh(out);
    TOutcome full, unchanged, changed, fifteen;
    std::vector<std::string> changedNames;
    bool ok = RunProcess(make(photos, out, false), full) && RunProcess(make(photos, out, true), unchanged);
    for (int i = kPhotos; i < kPhotos + kAdded; ++i) {
      fs::copy_file(extra + "/" + Name(i), photos + "/" + Name(i), fs::copy_options::overwrite_existing);
      changedNames.push_back(Name(i));
    }
    for (int k = 0; k < kTouched; ++k) {
      const int i = k * (kPhotos / kTouched) + round;
      Touch(photos + "/" + Name(i), 1500000000L + round * 10 + k);
      changedNames.push_back(Name(i));
    }
    ok = ok && RunProcess(make(photos, out, true), changed);
    Fresh(alone);
    ok = ok && RunProcess(make(photos, alone, false, changedNames), fifteen);
    if (!ok) {
      std::fprintf(stderr, "a run of lorvane-make failed in round %d\n", round + 1);
      return 1;
    }
    const TOutcome got[4] = {full, unchanged, changed, fifteen};
    for (int k = 0; k < 4; ++k)
      if (got[k].Seconds < best[k].Seconds) best[k] = got[k];
    updatePeakKiB = std::max(updatePeakKiB, unchanged.PeakKiB);
  }
  fs::remove_all(out);
  fs::remove_all(alone);
  fs::remove_all(extra);

  // 10,000 entries: hard links to one small photo, a full run, then --update unchanged.
  const std::string many = work + "/many", manyOut = work + "/many-out";
  fs::create_directories(many);
  fs::remove_all(photos);
  for (int i = 0; i < kLargeEntries; ++i)
    fs::create_hard_link(work + "/one.jpg", many + "/" + Name(i));
  Fresh(manyOut);
  TOutcome manyFull, manyUpdate;
  if (!RunProcess(make(many, manyOut, false), manyFull) ||
      !RunProcess(make(many, manyOut, true), manyUpdate)) {
    std::fprintf(stderr, "a run of lorvane-make on %d entries failed\n", kLargeEntries);
    return 1;
  }
  fs::remove_all(work);

  const double f = best[0].Seconds;
  std::printf("%d photos of 1600x1000, --jobs 2, copies on; best of %d rounds, wall time\n\n", kPhotos,
              rounds);
  std::printf("%-52s %9s %9s %10s\n", "run", "seconds", "/ full", "peak MiB");
  const char *names[4] = {"full run", "--update, nothing changed", "--update after adding 10 and touching 5",
                          "full run of those 15 alone"};
  for (int k = 0; k < 4; ++k)
    std::printf("%-52s %9.3f %9.4f %10.1f\n", names[k], best[k].Seconds, best[k].Seconds / f,
                double(best[k].PeakKiB) / 1024.0);
  std::printf("\n--update, nothing changed:           %.2f%% of the full run (target at most 3%%)\n",
              100.0 * best[1].Seconds / f);
  std::printf("--update after adding 10, touching 5: %.2f%% of the full run (target at most 3%% + %.2f%%, "
              "the 15 alone)\n",
              100.0 * best[2].Seconds / f, 100.0 * best[3].Seconds / f);
  std::printf("peak RSS of --update, nothing changed, %d entries: %.1f MiB\n", kPhotos,
              double(updatePeakKiB) / 1024.0);
  std::printf("peak RSS of --update, nothing changed, %d entries: %.1f MiB (target under 32 MiB; %.3f s, "
              "full run %.1f s, %.1f MiB)\n",
              kLargeEntries, double(manyUpdate.PeakKiB) / 1024.0, manyUpdate.Seconds, manyFull.Seconds,
              double(manyFull.PeakKiB) / 1024.0);
  return 0;
}
