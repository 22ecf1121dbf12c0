// The window's Make against lorvane-make on the same album and settings, in one run: the
// window headless (QT_QPA_PLATFORM=offscreen unless set), driven through its Make button in
// this process, lorvane-make as a whole process. Rounds alternate which goes first; the
// median wall time of each is kept and the ratio window / command printed, with the median
// CPU time (user and system, all threads) beside it, which a loaded machine disturbs less.
//
// window_run_bench <folder of photos> [rounds] [--padded MiB]
//
// --padded copies the folder's files with MiB bytes appended to each (a JPEG ends at its
// EOI marker; what follows is never decoded) and runs on the copies: a run that reads whole
// files pays for the padding, one that reads what it decodes does not.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ClipLibrary.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "ProcessAllocator.h"
#include "QuietProcess.h"
#include "Translation.h"

namespace fs = std::filesystem;

namespace {

// Answers every box with its first button and opens nothing.
class TQuietMessages : public lorvane::TMessageService {
public:
  lorvane::TMsgButton Show(QWidget *, const lorvane::TMessageRequest &request) override {
    ++Boxes;
    return request.Buttons.empty() ? lorvane::TMsgButton::None : request.Buttons.front();
  }
  std::optional<QColor> ChooseColor(QWidget *, const QColor &) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget *, const QString &, const QString &) override {
    return std::nullopt;
  }
  void OpenDocument(const QString &) override {}
  int Boxes = 0;
};

double CpuSeconds(const rusage &u) {
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Wall seconds of lorvane-make on the folder, its output in out; negative on failure.
double RunCommand(const std::string &ini, const std::string &folder, const std::string &out, double &cpu) {
  const lorvane::bench::TProcessTime run =
      lorvane::bench::RunQuietly({LORVANE_MAKE, "--settings", ini, "--output", out, folder});
  cpu = run.Cpu;
  return run.Status == 0 || run.Status == 3 ? run.Seconds : -1;
}

// Wall seconds of the window's Make on the folder, every entry selected.
double RunWindow(const std::string &ini, const std::string &folder, double &cpu) {
  lorvane::TFormMain form(ini);
  if (!form.SelectFolder(QString::fromStdString(folder))) return -1;
  form.btnSelAllClick();
  form.show();
  QApplication::processEvents();
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  form.btnSaveClick();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  getrusage(RUSAGE_SELF, &after);
  cpu = CpuSeconds(after) - CpuSeconds(before);
  form.close();
  return seconds;
}

// The folder's files, each with mib MiB of zeros appended, in a new folder.
std::string PaddedCopy(const std::string &folder, const std::string &work, int mib) {
  const std::string padded = work + "/padded";
  fs::create_directories(padded);
  const std::string zeros(size_t(1) << 20, '\0');
  for (const auto &e : fs::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string target = padded + "/" + e.path().filename().string();
    fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
    std::ofstream out(target, std::ios::binary | std::ios::app);
    for (int i = 0; i < mib; ++i)
      out.write(zeros.data(), std::streamsize(zeros.size()));
  }
  return padded;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int padMiB = 0;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--padded") {
      padMiB = std::atoi(args[i + 1].c_str());
      args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
      break;
    }
  if (args.empty() || !fs::is_directory(args[0])) {
    std::fprintf(stderr, "usage: window_run_bench <folder of photos> [rounds] [--padded MiB]\n");
    return 2;
  }
  const int rounds = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 5;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // As both programs' entries do.
  lorvane::SetUpAllocator();
  lorvane::SetUpClipLibraries();
  QApplication app(argc, argv);
  lorvane::InstallTranslation(lorvane::LanguageFromEnvironment());
  TQuietMessages boxes;
  lorvane::SetMessageService(&boxes);

  const std::string work =
      (fs::temp_directory_path() / ("lorvane-window-bench-" + std::to_string(getpid()))).string();
  fs::create_directories(work);
  std::string folder = fs::absolute(args[0]).string();
  if (padMiB > 0) folder = PaddedCopy(folder, work, padMiB);
  const std::string windowOut = work + "/window", commandOut = work + "/command";
  // One settings file for both: the window writes into its chosen folder, the command into
  // the one --output names; the page is not opened, the settings are not saved on close.
  const std::string ini = work + "/lorvane.ini";
  std::ofstream(ini, std::ios::binary)
      << "[Make]\r\nBrowse=0\r\n[HTMLSet]\r\nSet=0\r\n[Output]\r\nChecked=1\r\nFolder1=" << windowOut
      << "\r\n";

  std::vector<double> window, command, windowCpu, commandCpu;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool windowTurn = (round + turn) % 2 == 0;
      const std::string out = windowTurn ? windowOut : commandOut;
      fs::remove_all(out);
      fs::create_directories(out);
      double cpu = 0;
      const double s = windowTurn ? RunWindow(ini, folder, cpu) : RunCommand(ini, folder, out, cpu);
      if (s < 0) {
        std::fprintf(stderr, "window_run_bench: the %s run failed\n", windowTurn ? "window's" : "command's");
        fs::remove_all(work);
        return 1;
      }
      (windowTurn ? window : command).push_back(s);
      (windowTurn ? windowCpu : commandCpu).push_back(cpu);
    }
  }
  const double w = Median(window), c = Median(command);
  const double wc = Median(windowCpu), cc = Median(commandCpu);
  std::printf("photos: %s%s, %d rounds\n", args[0].c_str(),
              padMiB > 0 ? (" (" + std::to_string(padMiB) + " MiB appended to each)").c_str() : "", rounds);
  std::printf("                    wall       cpu\n");
  std::printf("lorvane-make        %7.3f s  %7.3f s\n", c, cc);
  std::printf("window Make         %7.3f s  %7.3f s\n", w, wc);
  std::printf("window / command    %7.3f    %7.3f\n", c > 0 ? w / c : 0.0, cc > 0 ? wc / cc : 0.0);
  fs::remove_all(work);
  return 0;
}
