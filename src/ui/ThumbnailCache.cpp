#include "ThumbnailCache.h"

#include <QThread>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "ClipItems.h"

namespace lorvane {

namespace {
// What an entry holds beside its pixels: its key twice, the map's and the list's nodes.
constexpr qint64 EntryOverhead = 256;
} // namespace

TThumbnailCache::TThumbnailCache(int side, QObject *parent, int workers)
    : QObject(parent), FSide(std::max(side, 16)), FByteLimit(DefaultByteLimit()) {
  for (int i = 0; i < std::max(workers, 1); ++i)
    FThreads.emplace_back([this] { Work(); });
}

TThumbnailCache::~TThumbnailCache() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
    FQueue.clear();
  }
  FWake.notify_all();
  for (std::thread &t : FThreads)
    t.join();
}

qint64 TThumbnailCache::DefaultByteLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  const qint64 machine = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(1) << 30;
  // 1/64 of the memory: a 128-pixel thumbnail takes 64 KiB, so even 1 GiB keeps 250 of them.
  return std::min<qint64>(machine / 64, qint64(64) << 20);
}

int TThumbnailCache::DefaultWorkers() { return std::clamp(QThread::idealThreadCount() - 1, 1, 4); }

TThumbnailCache::TFileStamp TThumbnailCache::StampOf(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec), int64_t(st.st_size)};
}

void TThumbnailCache::SetFolder(const std::string &folder) {
  if (folder == FFolder) return;
  DropWaiting();
  FFolder = folder;
  TJob check{folder, std::string(), {}};
  const std::string prefix = folder + "/";
  for (const auto &[path, entry] : FEntries)
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
        path.find('/', prefix.size()) == std::string::npos)
      check.Check.emplace_back(path.substr(prefix.size()), entry.Stamp);
  if (check.Check.empty()) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.push_front(std::move(check)); // before the cells it may have to make anew
  }
  FWake.notify_one();
}

TThumbnailCache::TState TThumbnailCache::State(const std::string &fileName) const {
  const std::string path = PathOf(fileName);
  const auto it = FEntries.find(path);
  if (it != FEntries.end()) return it->second.Image.isNull() ? tsFailed : tsReady;
  return FAsked.count(path) ? tsWaiting : tsMissing;
}

const QImage *TThumbnailCache::Find(const std::string &fileName) {
  const auto it = FEntries.find(PathOf(fileName));
  if (it == FEntries.end() || it->second.Image.isNull()) return nullptr;
  FUse.splice(FUse.begin(), FUse, it->second.Use);
  it->second.Drawn = FFrame;
  return &it->second.Image;
}

void TThumbnailCache::Request(const std::string &fileName) {
  if (FFolder.empty()) return;
  const std::string path = PathOf(fileName);
  if (FEntries.count(path) || !FAsked.insert(path).second) return;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.push_back(TJob{FFolder, fileName, {}});
  }
  FWake.notify_one();
}

void TThumbnailCache::DropWaiting() {
  std::deque<TJob> dropped, kept;
  {
    std::lock_guard<std::mutex> lock(FLock);
    // A look at kept thumbnails stays: it makes nothing.
    for (TJob &job : FQueue)
      (job.Check.empty() ? dropped : kept).push_back(std::move(job));
    FQueue.swap(kept);
  }
  for (const TJob &job : dropped)
    FAsked.erase(job.Folder + "/" + job.FileName);
}

void TThumbnailCache::SetByteLimit(qint64 bytes) {
  FByteLimit = std::max<qint64>(bytes, 0);
  Trim();
}

void TThumbnailCache::Work() {
  for (;;) {
    TJob job;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
      if (FStop) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    if (!job.Check.empty()) {
      std::vector<std::string> changed;
      for (const auto &[fileName, stamp] : job.Check)
        if (!(StampOf(job.Folder + "/" + fileName) == stamp)) changed.push_back(fileName);
      if (!changed.empty())
        QMetaObject::invokeMethod(
            this, [this, folder = job.Folder, changed] { Changed(folder, changed); }, Qt::QueuedConnection);
      continue;
    }
    TThumbnailOptions options;
    options.BoxWidth = options.BoxHeight = FSide;
    // Stamped before it is read: a change while it is read shows next time.
    const TFileStamp stamp = StampOf(job.Folder + "/" + job.FileName);
    const TThumbnailResult made = MakeGlanceItemThumbnail(job.Folder + "/" + job.FileName, options);
    QImage image;
    if (made.Ok && made.Thumb.Width() > 0) {
      const TBitmap24 &bmp = made.Thumb;
      // Premultiplied ARGB is what the raster engine draws without converting.
      image = QImage(bmp.Row(0), bmp.Width(), bmp.Height(), int(bmp.Stride()), QImage::Format_BGR888)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QMetaObject::invokeMethod(
        this, [this, job, image, stamp] { Arrived(job, image, stamp); }, Qt::QueuedConnection);
  }
}

void TThumbnailCache::Arrived(const TJob &job, const QImage &image, const TFileStamp &stamp) {
  const std::string path = job.Folder + "/" + job.FileName;
  FAsked.erase(path);
  if (job.Folder != FFolder || FEntries.count(path)) return; // for a folder no longer shown
  FUse.push_front(path);
  TEntry &entry = FEntries[path];
  entry.Image = image;
  entry.Stamp = stamp;
  entry.Cost = image.sizeInBytes() + EntryOverhead + qint64(path.size()) * 2;
  entry.Use = FUse.begin();
  entry.Drawn = FFrame;
  FBytes += entry.Cost;
  Trim();
  emit Ready(QByteArray(job.FileName.data(), qsizetype(job.FileName.size())));
}

void TThumbnailCache::Changed(const std::string &folder, const std::vector<std::string> &fileNames) {
  if (folder != FFolder) return;
  for (const std::string &fileName : fileNames) {
    const auto it = FEntries.find(PathOf(fileName));
    if (it == FEntries.end()) continue;
    Erase(it);
    emit Ready(QByteArray(fileName.data(), qsizetype(fileName.size())));
  }
}

void TThumbnailCache::Erase(std::unordered_map<std::string, TEntry>::iterator entry) {
  FBytes -= entry->second.Cost;
  FUse.erase(entry->second.Use);
  FEntries.erase(entry);
}

void TThumbnailCache::Trim() {
  while (FBytes > FByteLimit && !FUse.empty()) {
    const auto it = FEntries.find(FUse.back());
    // Those the last frame found are all at the front: the rest is in view.
    if (FFrame > 0 && it->second.Drawn == FFrame) return;
    Erase(it);
  }
}

} // namespace lorvane
