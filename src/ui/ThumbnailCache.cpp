#include "ThumbnailCache.h"

#include <QThread>
#include <algorithm>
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

void TThumbnailCache::SetFolder(const std::string &folder) {
  if (folder == FFolder) return;
  DropWaiting();
  FFolder = folder;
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
    FQueue.push_back(TJob{FFolder, fileName});
  }
  FWake.notify_one();
}

void TThumbnailCache::DropWaiting() {
  std::deque<TJob> dropped;
  {
    std::lock_guard<std::mutex> lock(FLock);
    dropped.swap(FQueue);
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
    TThumbnailOptions options;
    options.BoxWidth = options.BoxHeight = FSide;
    const TThumbnailResult made = MakeGlanceItemThumbnail(job.Folder + "/" + job.FileName, options);
    QImage image;
    if (made.Ok && made.Thumb.Width() > 0) {
      const TBitmap24 &bmp = made.Thumb;
      // Premultiplied ARGB is what the raster engine draws without converting.
      image = QImage(bmp.Row(0), bmp.Width(), bmp.Height(), int(bmp.Stride()), QImage::Format_BGR888)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QMetaObject::invokeMethod(
        this, [this, job, image] { Arrived(job, image); }, Qt::QueuedConnection);
  }
}

void TThumbnailCache::Arrived(const TJob &job, const QImage &image) {
  const std::string path = job.Folder + "/" + job.FileName;
  FAsked.erase(path);
  if (job.Folder != FFolder || FEntries.count(path)) return; // for a folder no longer shown
  FUse.push_front(path);
  TEntry &entry = FEntries[path];
  entry.Image = image;
  entry.Cost = image.sizeInBytes() + EntryOverhead + qint64(path.size()) * 2;
  entry.Use = FUse.begin();
  entry.Drawn = FFrame;
  FBytes += entry.Cost;
  Trim();
  emit Ready(QByteArray(job.FileName.data(), qsizetype(job.FileName.size())));
}

void TThumbnailCache::Trim() {
  while (FBytes > FByteLimit && !FUse.empty()) {
    const auto it = FEntries.find(FUse.back());
    // Those the last frame found are all at the front: the rest is in view.
    if (FFrame > 0 && it->second.Drawn == FFrame) return;
    FBytes -= it->second.Cost;
    FEntries.erase(it);
    FUse.pop_back();
  }
}

} // namespace lorvane
