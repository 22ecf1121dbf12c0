// Whole processes over the corpus: lorvane-make with one and two jobs against the pure
// decode floor and the other thumbnailers that are installed. Every round runs each tool
// once, starting with a different one; the fastest wall time of the rounds is kept, and
// the peak memory of each process comes from wait4. The other tools run with their own
// defaults (ImageMagick, GraphicsMagick and libvips may use both cores).
//
// end_to_end_bench [corpus folder] [rounds]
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
#include <vector>

#include "PureDecode.h"

namespace fs = std::filesystem;

namespace {

struct TTool {
  std::string Name;
  std::function<std::vector<std::string>(const std::vector<std::string> &files, const std::string &out)>
      Command;
  double Best = 1e30;
  long PeakKiB = 0;
};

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
bool RunProcess(const std::vector<std::string> &argv, const std::string &folder, double &seconds,
                long &peakKiB) {
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3);
}

} // namespace

int main(int argc, char **argv) {
  // The floor runs in a child of its own: the pure 1/1 decode of every file, one thread.
  if (argc > 1 && std::string(argv[1]) == "--decode") {
    for (int i = 2; i < argc; ++i)
      if (!lorvane::bench::PureDecode(argv[i])) return 1;
    return 0;
  }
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
  tools.push_back({"pure decode (floor)", [&](auto &f, auto &) {
                     std::vector<std::string> c = {self, "--decode"};
                     c.insert(c.end(), f.begin(), f.end());
                     return c;
                   }});
  for (const char *jobs : {"1", "2"})
    tools.push_back({std::string("lorvane-make --jobs ") + jobs, [&, jobs](auto &, auto &out) {
                       return std::vector<std::string>{LORVANE_MAKE, "--settings",  ini,
                                                       "--output",   out,           "--jobs",
                                                       jobs,         "--overwrite", corpus};
                     }});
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

  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < tools.size(); ++k) {
      TTool &tool = tools[(k + size_t(round)) % tools.size()];
      const std::string out = work + "/out";
      fs::remove_all(out);
      fs::create_directories(out);
      double seconds = 0;
      long peak = 0;
      if (!RunProcess(tool.Command(files, out), corpus, seconds, peak)) {
        std::fprintf(stderr, "%s failed\n", tool.Name.c_str());
        continue;
      }
      tool.Best = std::min(tool.Best, seconds);
      tool.PeakKiB = std::max(tool.PeakKiB, peak);
    }
  fs::remove_all(work);

  const double floor = tools[0].Best;
  const double jobs2 = tools[2].Best;
  std::printf("%zu files in %s, best of %d rounds, wall time\n\n", files.size(), corpus.c_str(), rounds);
  std::printf("%-36s %9s %9s %12s %10s\n", "tool", "seconds", "/ floor", "/ jobs 2", "peak MiB");
  for (const TTool &t : tools) {
    if (t.Best >= 1e30) continue;
    std::printf("%-36s %9.3f %9.2f %12.2f %10.1f\n", t.Name.c_str(), t.Best, t.Best / floor, t.Best / jobs2,
                double(t.PeakKiB) / 1024.0);
  }
  return 0;
}
