#pragma once
// The file list's thumbnails, made on worker threads of their own and kept while the window
// is open: the least recently drawn go first once they hold more bytes than the limit,
// except those the last frame drew (or that arrived since), which stay while in view so
// that a limit smaller than a screenful never has the view ask for them again and again.
// The window never waits on one. Results for a folder no longer shown are dropped.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lorvane {

class TThumbnailCache : public QObject {
  Q_OBJECT
public:
  enum TState { tsMissing, tsWaiting, tsReady, tsFailed };

  // side: the square thumbnails are fitted into, in device pixels.
  explicit TThumbnailCache(int side, QObject *parent = nullptr, int workers = DefaultWorkers());
  // Waits for each worker to finish the thumbnail it is on.
  ~TThumbnailCache() override;

  // A share of the machine's memory, and never more than 64 MiB.
  static qint64 DefaultByteLimit();
  // A few, leaving a core to the window and to a run.
  static int DefaultWorkers();

  // The folder whose files the names below are of. Requests not yet started are dropped.
  void SetFolder(const std::string &folder);
  const std::string &Folder() const { return FFolder; }
  int Side() const { return FSide; }

  TState State(const std::string &fileName) const;
  // The thumbnail of a file of the folder, counted as drawn now; null while none is made,
  // and for a file that gave none.
  const QImage *Find(const std::string &fileName);
  // Asks for the thumbnail when it is neither made nor asked for; Ready says when it is.
  void Request(const std::string &fileName);
  // Forgets the requests no worker has started: what is in view now is asked for again.
  void DropWaiting();
  // A view starts drawing: what it finds from here on is what it shows.
  void NewFrame() { ++FFrame; }

  void SetByteLimit(qint64 bytes);
  qint64 ByteLimit() const { return FByteLimit; }
  // The bytes the kept thumbnails hold.
  qint64 Bytes() const { return FBytes; }

signals:
  // A thumbnail of the folder shown was made, or its file gave none.
  void Ready(const QByteArray &fileName);

private:
  struct TJob {
    std::string Folder;
    std::string FileName;
  };
  struct TEntry {
    QImage Image; // null: the file gave none
    qint64 Cost = 0;
    uint64_t Drawn = 0; // the frame that last found it, or the one it arrived in
    std::list<std::string>::iterator Use;
  };
  std::string PathOf(const std::string &fileName) const { return FFolder + "/" + fileName; }
  void Work();
  void Arrived(const TJob &job, const QImage &image);
  void Trim();

  const int FSide;
  std::string FFolder;
  qint64 FByteLimit;
  qint64 FBytes = 0;
  uint64_t FFrame = 0; // 0: never drawn, nothing is held for a view
  // By path; FUse has the paths, the most recently drawn first.
  std::unordered_map<std::string, TEntry> FEntries;
  std::list<std::string> FUse;
  // The paths asked for and not yet arrived (queued, or on a worker).
  std::unordered_set<std::string> FAsked;

  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<TJob> FQueue; // under FLock
  bool FStop = false;      // under FLock
  std::vector<std::thread> FThreads;
};

} // namespace lorvane
