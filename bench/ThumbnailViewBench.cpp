// The window's thumbnail view against lorvane-make, in one run: 500 phone-sized photos made
// at start (4032 x 3024 JPEGs with a 160 x 120 EXIF thumbnail, every fifth an HEIC of 8 x 6
// tiles with a 320 x 240 thumbnail item, as phones write them), the window headless
// (QT_QPA_PLATFORM=offscreen unless set) showing the thumbnail view, in two layouts: the
// window's defaults and a large window with a wide list. For each:
//   - the time from selecting the folder in the tree to the paint that draws every cell in
//     view with its thumbnail, against `lorvane-make --style table` making the thumbnails
//     (and the page) of those files alone, no copies: the ratio window / command;
//   - the longest the window's thread was blocked meanwhile, and then while the view is
//     scrolled a page at a time to the end, each page waited for: the largest lateness of a
//     1 ms timer, with the thread's CPU time within that gap (little of it: the machine's load).
// Rounds alternate which goes first (after one round of each unmeasured); medians, and the
// largest block of all rounds.
//
// thumbnail_view_bench [corpus folder] [rounds]
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QString>
#include <QTimer>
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
#include "ExifFixture.h"
#include "FileGridBox.h"
#include "FileListModel.h"
#include "HeifCraft.h"
#include "ImageSource.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "ProcessAllocator.h"
#include "QuietProcess.h"
#include "Stretch.h"
#include "Thumbnail.h"
#include "ThumbnailCache.h"
#include "Translation.h"

namespace fs = std::filesystem;
using lorvane::TBitmap24;

namespace {

constexpr int kPhotos = 500;
constexpr int kWidth = 4032, kHeight = 3024;

// Answers every box with its first button and opens nothing.
class TQuietMessages : public lorvane::TMessageService {
public:
  lorvane::TMsgButton Show(QWidget *, const lorvane::TMessageRequest &request) override {
    return request.Buttons.empty() ? lorvane::TMsgButton::None : request.Buttons.front();
  }
  std::optional<QColor> ChooseColor(QWidget *, const QColor &) override { return std::nullopt; }
  std::optional<QString> ChooseFolder(QWidget *, const QString &, const QString &) override {
    return std::nullopt;
  }
  void OpenDocument(const QString &) override {}
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// An HEIC as a phone writes it: a grid of 512 x 512 tiles cut to the picture's size, a
// thumbnail item (coded 320 x 256, cut to 320 x 240) and the EXIF block.
std::vector<uint8_t> PhoneHeic(const lorvane::test::TCodedImage &tile,
                               const lorvane::test::TCodedImage &thumb) {
  using namespace lorvane::test;
  TCraftFile file;
  TCraftItem grid;
  grid.Id = 1;
  grid.Type = "grid";
  grid.InIdat = true;
  grid.Data = GridDescriptor(6, 8, kWidth, kHeight);
  grid.Properties = {IspeBox(kWidth, kHeight)};
  file.Items.push_back(grid);
  TCraftReference tiles{"dimg", 1, {}};
  for (int i = 0; i < 48; ++i) {
    file.Items.push_back(CodedItem(uint32_t(2 + i), tile, 512, 512, true));
    tiles.To.push_back(uint32_t(2 + i));
  }
  file.References.push_back(tiles);
  TCraftItem small = CodedItem(100, thumb, 320, 256);
  small.Properties.push_back(ClapBox(320, 240));
  file.Items.push_back(small);
  file.References.push_back({"thmb", 100, {1}});
  TCraftItem exif;
  exif.Id = 101;
  exif.Type = "Exif";
  exif.Data = ExifBlock(1, false, "2024:05:01 13:45:10");
  exif.Data.erase(exif.Data.begin(), exif.Data.begin() + 6); // "Exif\0\0"
  exif.Data.insert(exif.Data.begin(), {0, 0, 0, 0});         // the offset of the TIFF header
  file.Items.push_back(exif);
  file.References.push_back({"cdsc", 101, {1}});
  return WriteCraftedHeif(file);
}

// Whether the glance takes the file's embedded thumbnail for a box of side.
bool TakesEmbedded(const std::string &path, int side) {
  const std::unique_ptr<lorvane::TImageSource> source =
      lorvane::OpenImageSource(lorvane::TImageInput::File(path));
  if (!source) return false;
  const std::unique_ptr<lorvane::TImageSource> small = source->OpenEmbeddedThumbnail();
  return small && lorvane::EmbeddedThumbnailFits(small->Header().Width, small->Header().Height,
                                                 source->Header().Width, source->Header().Height, side, side);
}

// The photos: IMG_0001.JPG on, every fifth .HEIC; the JPEGs from the corpus's pictures.
// heic: how many are HEIC (none when this libheif cannot encode HEVC).
bool MakePhotos(const std::string &corpus, const std::string &folder, int &heic) {
  std::vector<std::string> files;
  if (fs::is_directory(corpus))
    for (const auto &e : fs::directory_iterator(corpus)) {
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg")) files.push_back(e.path().string());
    }
  std::sort(files.begin(), files.end());
  if (files.size() > 12) files.resize(12);
  std::vector<std::vector<uint8_t>> jpegs;
  for (const std::string &file : files) {
    TBitmap24 bitmap;
    if (!lorvane::DecodeJpegBitmap(lorvane::TImageInput::File(file), bitmap)) continue;
    lorvane::StretchBitmap(&bitmap, kWidth, kHeight);
    TBitmap24 small = bitmap;
    lorvane::StretchBitmap(&small, 160, 120);
    jpegs.push_back(
        lorvane::test::WithApp1(lorvane::EncodeJpeg(bitmap, 90),
                                lorvane::test::ThumbnailExifBlock(1, lorvane::EncodeJpeg(small, 80))));
  }
  if (jpegs.empty()) return false;
  lorvane::test::TCodedImage tile, thumb;
  std::vector<uint8_t> heif;
  if (lorvane::test::EncodeImage(lorvane::test::TCraftCodec::Hevc, 512, 512, tile) &&
      lorvane::test::EncodeImage(lorvane::test::TCraftCodec::Hevc, 320, 256, thumb))
    heif = PhoneHeic(tile, thumb);
  fs::create_directories(folder);
  heic = 0;
  for (int i = 0; i < kPhotos; ++i) {
    const bool isHeic = !heif.empty() && i % 5 == 4;
    char name[32];
    std::snprintf(name, sizeof name, "/IMG_%04d.%s", i + 1, isHeic ? "HEIC" : "JPG");
    if (!WriteFile(folder + name, isHeic ? heif : jpegs[size_t(i) % jpegs.size()])) return false;
    heic += isHeic;
  }
  return true;
}

// Wall seconds of lorvane-make making the page of these files of the folder; negative on failure.
double RunCommand(const std::string &ini, const std::string &folder, const std::vector<std::string> &names,
                  const std::string &out) {
  std::vector<std::string> argv = {LORVANE_MAKE, "--settings", ini,     "--output",
                                   out,          "--style",    "table", folder};
  argv.insert(argv.end(), names.begin(), names.end());
  const lorvane::bench::TProcessTime run = lorvane::bench::RunQuietly(argv);
  return run.Status == 0 ? run.Seconds : -1;
}

// Watches the grid's paints: Done once a paint drew every cell in view with its thumbnail.
class TPaintWatch : public QObject {
public:
  explicit TPaintWatch(lorvane::TFileGridBox *grid) : FGrid(grid) {
    grid->viewport()->installEventFilter(this);
  }

  // The names of the cells in view now.
  std::vector<std::string> Visible() const {
    std::vector<std::string> names;
    QAbstractItemModel *model = FGrid->model();
    const QRect view = FGrid->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      if (!FGrid->visualRect(index).intersects(view)) continue;
      const QByteArray bytes = index.data(lorvane::TFileListModel::FileNameRole).toByteArray();
      names.emplace_back(bytes.constData(), size_t(bytes.size()));
    }
    return names;
  }
  void Arm() { FDone = false; }
  bool Done() const { return FDone; }
  int Failed() const { return FFailed; }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::Paint || FDone || FGrid->model()->rowCount() == 0) return false;
    // Not yet laid out, or painting less than all the cells in view: not this paint.
    const std::vector<std::string> names = Visible();
    if (names.empty() ||
        !(QRegion(FGrid->viewport()->rect()) - static_cast<QPaintEvent *>(event)->region()).isEmpty())
      return false;
    int failed = 0;
    for (const std::string &name : names) {
      const lorvane::TThumbnailCache::TState state = FGrid->Cache().State(name);
      if (state == lorvane::TThumbnailCache::tsFailed)
        ++failed;
      else if (state != lorvane::TThumbnailCache::tsReady)
        return false;
    }
    // This paint draws them all: done once it is over.
    FFailed = failed;
    QTimer::singleShot(0, this, [this] { FDone = true; });
    return false;
  }

private:
  lorvane::TFileGridBox *FGrid;
  bool FDone = false;
  int FFailed = 0;
};

// The largest lateness of a 1 ms timer while it runs, in milliseconds, with the CPU time the
// thread spent within that gap: a gap the thread spent waiting is the machine's load (another
// process had the core), not work of the window's.
class TBlockMeter : public QObject {
public:
  TBlockMeter() {
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(1);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      const qint64 now = FClock.nsecsElapsed(), cpu = ThreadCpu();
      const double late = double(now - FLast) * 1e-6 - 1.0;
      if (late > FLongest) {
        FLongest = late;
        FLongestCpu = double(cpu - FLastCpu) * 1e-6;
      }
      FLast = now;
      FLastCpu = cpu;
    });
  }
  void Start() {
    FLongest = FLongestCpu = 0;
    FClock.start();
    FLast = 0;
    FLastCpu = ThreadCpu();
    FTimer.start();
  }
  // The longest block; cpu: the thread's CPU time within it.
  double Stop(double &cpu) {
    FTimer.stop();
    cpu = FLongestCpu;
    return std::max(0.0, FLongest);
  }

private:
  static qint64 ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  }
  QTimer FTimer;
  QElapsedTimer FClock;
  qint64 FLast = 0, FLastCpu = 0;
  double FLongest = 0, FLongestCpu = 0;
};

// Runs the event loop until done() or the seconds have passed; false on the time out.
template <class F> bool Spin(F done, double seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > qint64(seconds * 1000)) return false;
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

struct TWindowRound {
  double Seconds = -1;      // to every cell in view drawn
  double Blocked = 0;       // the longest block meanwhile, ms
  double BlockedCpu = 0;    // the thread's CPU time within it, ms
  double ScrollBlocked = 0; // the longest block while scrolled to the end, ms
  double ScrollBlockedCpu = 0;
  double Choosing = 0; // the choice of the folder itself (listing it), ms
  std::vector<std::string> Visible;
  int Columns = 0;
  int Failed = 0;
  QSize Window, View; // the window's size and the grid's viewport's
};

TWindowRound RunWindow(const std::string &ini, const std::string &empty, const std::string &folder,
                       bool scroll) {
  TWindowRound round;
  lorvane::TFormMain form(ini);
  form.SelectFolder(QString::fromStdString(empty));
  form.show();
  auto *grid = form.findChild<lorvane::TFileGridBox *>("FileThumbBox1");
  if (!grid || !grid->isVisible()) {
    std::fprintf(stderr, "thumbnail_view_bench: the thumbnail view is not shown\n");
    return round;
  }
  for (int i = 0; i < 20; ++i)
    QApplication::processEvents();
  TPaintWatch watch(grid);
  TBlockMeter meter;
  meter.Start();
  // Let the meter tick before the folder is chosen, so the choice itself is within its reach.
  QElapsedTimer settle;
  settle.start();
  Spin([&] { return settle.elapsed() >= 20; }, 1);
  QElapsedTimer clock;
  QTimer::singleShot(0, &form, [&] {
    clock.start();
    form.SelectFolder(QString::fromStdString(folder));
    round.Choosing = double(clock.nsecsElapsed()) * 1e-6;
  });
  if (!Spin([&] { return clock.isValid() && watch.Done(); }, 60)) {
    std::fprintf(stderr, "thumbnail_view_bench: the thumbnails in view were not all drawn in a minute\n");
    return round;
  }
  round.Seconds = double(clock.nsecsElapsed()) * 1e-9;
  round.Blocked = meter.Stop(round.BlockedCpu);
  round.Visible = watch.Visible();
  round.Failed = watch.Failed();
  round.Columns = std::max(1, grid->viewport()->width() / std::max(1, grid->gridSize().width()));
  round.Window = form.size();
  round.View = grid->viewport()->size();
  if (!scroll) return round;
  // A page at a time to the end, each page's thumbnails waited for.
  meter.Start();
  QScrollBar *bar = grid->verticalScrollBar();
  while (bar->value() < bar->maximum()) {
    watch.Arm();
    bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
    grid->viewport()->update();
    if (!Spin([&] { return watch.Done(); }, 60)) {
      std::fprintf(stderr, "thumbnail_view_bench: a page's thumbnails were not all drawn in a minute\n");
      round.Seconds = -1;
      return round;
    }
  }
  round.ScrollBlocked = meter.Stop(round.ScrollBlockedCpu);
  return round;
}

} // namespace

int main(int argc, char **argv) {
  const char *envCorpus = std::getenv("LORVANE_CORPUS");
  const std::string corpus = argc > 1 ? argv[1] : envCorpus ? envCorpus : "/tmp/lorvane-corpus";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // As both programs' entries do.
  lorvane::SetUpAllocator();
  lorvane::SetUpClipLibraries();
  QApplication app(argc, argv);
  lorvane::InstallTranslation(lorvane::LanguageFromEnvironment());
  TQuietMessages boxes;
  lorvane::SetMessageService(&boxes);

  const std::string work =
      (fs::temp_directory_path() / ("lorvane-thumbview-bench-" + std::to_string(getpid()))).string();
  const std::string folder = work + "/DCIM", empty = work + "/empty", out = work + "/out";
  fs::create_directories(empty);
  std::fprintf(stderr, "making %d photos of %d x %d...\n", kPhotos, kWidth, kHeight);
  int heic = 0;
  if (!MakePhotos(corpus, folder, heic)) {
    std::fprintf(stderr, "no JPEG files in %s (run bench/fetch-corpus.sh)\n", corpus.c_str());
    fs::remove_all(work);
    return 1;
  }
  const int side = qRound(lorvane::TFileGridBox::PictureSide * app.devicePixelRatio());
  std::printf(
      "photos: %d of %d x %d, %d of them HEIC; embedded thumbnail taken for a %d px picture: JPEG %s, "
      "HEIC %s\n",
      kPhotos, kWidth, kHeight, heic, side, TakesEmbedded(folder + "/IMG_0001.JPG", side) ? "yes" : "no",
      heic ? (TakesEmbedded(folder + "/IMG_0005.HEIC", side) ? "yes" : "no") : "-");
  std::printf("thumbnail cache workers: %d; lorvane-make at its default jobs; %d rounds\n",
              lorvane::TThumbnailCache::DefaultWorkers(), rounds);

  struct TLayout {
    const char *Name;
    std::string Window; // the settings' [Window] lines
    std::string List;   // [ViewSize] List
  };
  const std::vector<TLayout> layouts = {
      {"the window's defaults", "", "165"},
      {"1600 x 1000, list 900 px", "Left=0\r\nTop=0\r\nWidth=1600\r\nHeight=1000\r\n", "900"},
  };
  int status = 0;
  for (const TLayout &layout : layouts) {
    // Thumbnails and the page alone, no copies of the originals; the page is not opened, the
    // settings are not saved on close.
    const std::string ini = work + "/lorvane.ini";
    std::ofstream(ini, std::ios::binary)
        << "[Make]\r\nBrowse=0\r\nCopy=1\r\n[HTMLSet]\r\nSet=0\r\n[ViewSize]\r\nThumbnails=1\r\nList="
        << layout.List << "\r\n[ThumbDirectory]\r\nDirectory=" << empty << "\r\n"
        << (layout.Window.empty() ? "" : "[Window]\r\n" + layout.Window);
    // Unmeasured, for the names in view and the files in the page cache.
    const TWindowRound first = RunWindow(ini, empty, folder, false);
    if (first.Seconds < 0 || first.Visible.empty()) {
      status = 1;
      break;
    }
    std::vector<double> window, command;
    double blocked = 0, scrollBlocked = 0, blockedCpu = 0, scrollBlockedCpu = 0;
    std::vector<double> choosing;
    int failed = 0;
    fs::remove_all(out);
    RunCommand(ini, folder, first.Visible, out);
    for (int round = 0; round < rounds && status == 0; ++round)
      for (int turn = 0; turn < 2; ++turn) {
        if ((round + turn) % 2 == 0) {
          const TWindowRound r = RunWindow(ini, empty, folder, true);
          if (r.Seconds < 0 || r.Visible != first.Visible) {
            std::fprintf(stderr, "thumbnail_view_bench: the window's round failed or showed other cells\n");
            status = 1;
            break;
          }
          window.push_back(r.Seconds);
          if (r.Blocked > blocked) blocked = r.Blocked, blockedCpu = r.BlockedCpu;
          if (r.ScrollBlocked > scrollBlocked)
            scrollBlocked = r.ScrollBlocked, scrollBlockedCpu = r.ScrollBlockedCpu;
          choosing.push_back(r.Choosing);
          failed = std::max(failed, r.Failed);
        } else {
          fs::remove_all(out);
          const double s = RunCommand(ini, folder, first.Visible, out);
          if (s < 0) {
            std::fprintf(stderr, "thumbnail_view_bench: lorvane-make failed\n");
            status = 1;
            break;
          }
          command.push_back(s);
        }
      }
    if (status != 0) break;
    const double w = Median(window), c = Median(command);
    std::printf("\n%s (window %d x %d, grid %d x %d): %zu cells in view (%d columns)%s\n", layout.Name,
                first.Window.width(), first.Window.height(), first.View.width(), first.View.height(),
                first.Visible.size(), first.Columns,
                failed ? (", " + std::to_string(failed) + " gave no thumbnail").c_str() : "");
    std::printf("  lorvane-make --style table, those files  %7.3f s\n", c);
    std::printf("  window, folder chosen to all drawn       %7.3f s\n", w);
    std::printf("  window / command                         %7.3f    (target 1.5)\n", c > 0 ? w / c : 0.0);
    std::printf("  longest block until drawn                %7.1f ms (target 50), %.1f ms of it on the CPU\n",
                blocked, blockedCpu);
    std::printf("  the folder's choice itself (median)     %7.1f ms\n", Median(choosing));
    std::printf("  longest block, scrolled to the end       %7.1f ms (target 50), %.1f ms of it on the CPU\n",
                scrollBlocked, scrollBlockedCpu);
  }
  fs::remove_all(work);
  return status;
}
