// lorvane-make over a folder tree against one flat folder of the same photos, whole processes:
// 4,000 photos (half 1600 x 1067, half 640 x 480, re-encoded from the corpus, each shifted
// differently so no two are alike) in 120 folders up to four levels deep below a top folder,
// and the same files (hard links) in one folder. With the window's defaults (copies of the
// originals on) and without copies, at --jobs 1 and 2:
//   - the flat folder, a full run;
//   - the tree with --recursive, a full run;
//   - the tree with --recursive --update, nothing changed;
// the order turning from round to round, the median of the rounds, as ratios. Then one gallery
// run of the tree: the largest page, and how many covers the top page loads at once.
//
// tree_bench [corpus folder] [rounds]
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "QuietProcess.h"
#include "Stretch.h"

namespace fs = std::filesystem;
using lorvane::TBitmap24;

namespace {

constexpr int kPhotos = 4000;
constexpr int kFolders = 120;

// Runs argv with its output dropped; the wall time in seconds, or a negative number when it
// does not end with status 0.
double RunProcess(const std::vector<std::string> &argv) {
  const lorvane::bench::TProcessTime run = lorvane::bench::RunQuietly(argv);
  return run.Status == 0 ? run.Seconds : -1;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The 120 folders below the top: 6 years, 4 trips a year, 2 days a trip, and the first 42
// days an evening: four levels.
std::vector<std::string> TreeFolders() {
  std::vector<std::string> folders;
  std::vector<std::string> days;
  for (int y = 0; y < 6; ++y) {
    const std::string year = "Year " + std::to_string(2020 + y);
    folders.push_back(year);
    for (int t = 0; t < 4; ++t) {
      const std::string trip = year + "/Trip " + std::to_string(t + 1);
      folders.push_back(trip);
      for (int d = 0; d < 2; ++d) {
        days.push_back(trip + "/Day " + std::to_string(d + 1));
        folders.push_back(days.back());
      }
    }
  }
  for (size_t d = 0; folders.size() < size_t(kFolders); ++d)
    folders.push_back(days[d] + "/Evening");
  return folders;
}

// Photo i: a corpus picture of its size, its columns rotated by a step of its own.
TBitmap24 Photo(const std::vector<TBitmap24> &scaled, int i) {
  const TBitmap24 &base = scaled[size_t(i / 2) % scaled.size()];
  const int width = base.Width();
  const int shift = (int(size_t(i / 2) / scaled.size()) * 37 + 1) % width;
  TBitmap24 photo(width, base.Height());
  for (int y = 0; y < base.Height(); ++y) {
    const uint8_t *from = base.Row(y);
    uint8_t *to = photo.Row(y);
    std::copy(from + size_t(shift) * 3, from + size_t(width) * 3, to);
    std::copy(from, from + size_t(shift) * 3, to + size_t(width - shift) * 3);
  }
  return photo;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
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
  std::vector<TBitmap24> large, small;
  for (const std::string &file : files) {
    TBitmap24 bitmap;
    if (!lorvane::DecodeJpegBitmap(lorvane::TImageInput::File(file), bitmap)) continue;
    TBitmap24 copy = bitmap;
    lorvane::StretchBitmap(&bitmap, 1600, 1067);
    lorvane::StretchBitmap(&copy, 640, 480);
    large.push_back(std::move(bitmap));
    small.push_back(std::move(copy));
  }
  if (large.empty()) {
    std::fprintf(stderr, "no JPEG files in %s (run bench/fetch-corpus.sh)\n", corpus.c_str());
    return 1;
  }

  const std::string work = fs::temp_directory_path() / ("lorvane-tree-" + std::to_string(getpid()));
  const std::string tree = work + "/tree", flat = work + "/flat", treeOut = work + "/tree-out",
                    flatOut = work + "/flat-out", withCopies = work + "/copies.ini",
                    withoutCopies = work + "/no-copies.ini";
  const std::vector<std::string> folders = TreeFolders();
  fs::create_directories(flat);
  for (const std::string &folder : folders)
    fs::create_directories(tree + "/" + folder);
  // The window's defaults (a web page, copies of the originals on), and without copies: the
  // photos' images alone.
  std::ofstream(withCopies) << "[Make]\r\nCopy=0\r\nBrowse=0\r\n";
  std::ofstream(withoutCopies) << "[Make]\r\nCopy=1\r\nBrowse=0\r\n";
  std::fprintf(stderr, "making %d photos in %zu folders from %zu corpus pictures...\n", kPhotos,
               folders.size(), large.size());
  for (int i = 0; i < kPhotos; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo%05d.jpg", i);
    // The top folder holds some of its own; the others go round the folders.
    const int slot = i % (kFolders + 1);
    const std::string folder = slot == kFolders ? tree : tree + "/" + folders[size_t(slot)];
    const std::string path = folder + "/" + name;
    if (!WriteFile(path, lorvane::EncodeJpeg(Photo(i % 2 == 0 ? large : small, i), 90))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    fs::create_hard_link(path, flat + "/" + name);
  }
  large.clear();
  small.clear();

  std::string ini = withCopies;
  const auto make = [&](const std::string &source, const std::string &output, int jobs, bool recursive,
                        bool update, const char *style = "table") {
    std::vector<std::string> c = {LORVANE_MAKE, "--settings",         ini,       "--output", output,
                                  "--jobs",     std::to_string(jobs), "--style", style};
    if (recursive) c.push_back("--recursive");
    if (update) c.push_back("--update");
    c.push_back(source);
    return c;
  };
  // By settings and job count: the flat run, the tree's full run, the tree's --update, the flat
  // --update.
  std::vector<double> times[2][2][4];
  for (int round = 0; round < rounds; ++round)
    for (int copies = 0; copies < 2; ++copies)
      for (int j = 0; j < 2; ++j) {
        const int jobs = j + 1;
        ini = copies == 0 ? withCopies : withoutCopies;
        fs::remove_all(treeOut);
        fs::remove_all(flatOut);
        fs::create_directories(treeOut);
        fs::create_directories(flatOut);
        double flatTime = 0, treeTime = 0, updateTime = 0;
        // Alternating which goes first, so neither always has the warmer caches.
        if (round % 2 == 0) {
          flatTime = RunProcess(make(flat, flatOut, jobs, false, false));
          treeTime = RunProcess(make(tree, treeOut, jobs, true, false));
        } else {
          treeTime = RunProcess(make(tree, treeOut, jobs, true, false));
          flatTime = RunProcess(make(flat, flatOut, jobs, false, false));
        }
        updateTime = RunProcess(make(tree, treeOut, jobs, true, true));
        const double flatUpdateTime = RunProcess(make(flat, flatOut, jobs, false, true));
        if (flatTime < 0 || treeTime < 0 || updateTime < 0 || flatUpdateTime < 0) {
          std::fprintf(stderr, "a run of lorvane-make failed in round %d\n", round + 1);
          return 1;
        }
        times[copies][j][0].push_back(flatTime);
        times[copies][j][1].push_back(treeTime);
        times[copies][j][2].push_back(updateTime);
        times[copies][j][3].push_back(flatUpdateTime);
        std::fprintf(stderr,
                     "round %d, %s, --jobs %d: flat %.2f s, tree %.2f s, --update %.3f s (flat %.3f s)\n",
                     round + 1, copies == 0 ? "copies" : "no copies", jobs, flatTime, treeTime, updateTime,
                     flatUpdateTime);
      }

  // The gallery pages of the tree: the largest, and the top page's covers loaded at once.
  ini = withoutCopies;
  fs::remove_all(treeOut);
  fs::create_directories(treeOut);
  if (RunProcess(make(tree, treeOut, 2, true, false, "gallery")) < 0) {
    std::fprintf(stderr, "the gallery run of the tree failed\n");
    return 1;
  }
  uintmax_t largest = 0;
  std::string largestPage;
  int pages = 0;
  for (const auto &e : fs::recursive_directory_iterator(treeOut))
    if (e.is_regular_file() && e.path().extension() == ".htm") {
      ++pages;
      if (e.file_size() > largest) {
        largest = e.file_size();
        largestPage = e.path().string().substr(treeOut.size() + 1);
      }
    }
  const std::string top = ReadText(treeOut + "/thumbnail.htm");
  const size_t albums = top.find("<ul class=\"albums\""), albumsEnd = top.find("</ul>", albums);
  const std::string cards =
      albums == std::string::npos ? std::string() : top.substr(albums, albumsEnd - albums);
  const size_t covers = Count(cards, "<img "), lazyCovers = Count(cards, " loading=lazy>");
  fs::remove_all(work);

  std::printf(
      "%d photos (half 1600x1067, half 640x480) in %d folders up to 4 levels and the top, against one\n"
      "flat folder of the same files; table page; median of %d rounds, wall time\n",
      kPhotos, kFolders, rounds);
  for (int copies = 0; copies < 2; ++copies) {
    std::printf("\n%s\n", copies == 0 ? "the window's defaults: copies of the originals on" : "no copies");
    std::printf("%-10s %9s %9s %12s %12s %16s %15s %15s\n", "jobs", "flat s", "tree s", "tree / flat",
                "--update s", "--update / tree", "flat --update", "/ flat");
    for (int j = 0; j < 2; ++j) {
      const double f = Median(times[copies][j][0]), t = Median(times[copies][j][1]),
                   u = Median(times[copies][j][2]), fu = Median(times[copies][j][3]);
      std::printf("--jobs %-3d %9.2f %9.2f %12.3f %12.3f %15.2f%% %15.3f %14.2f%%\n", j + 1, f, t, t / f, u,
                  100.0 * u / t, fu, 100.0 * fu / f);
    }
  }
  std::printf("\ntargets: tree / flat at most 1.05, --update at most 3%% of the full run\n");
  std::printf("gallery pages: %d, the largest %s %.1f KB (target under 350 KB); the top page's %zu covers, "
              "%zu loaded at once\n",
              pages, largestPage.c_str(), double(largest) / 1024.0, covers, covers - lazyCovers);
  return 0;
}
