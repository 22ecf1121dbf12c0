#pragma once
// The file list's thumbnails, made on worker threads of their own and kept while the window
// is open: the least recently drawn go first once they hold more bytes than the limit,
// except those the last frame drew (or that arrived since), which stay while in view so
// that a limit smaller than a screenful never has the view ask for them again and again.
// The window never waits on one. Results for a folder no longer shown are dropped; a folder
// shown again has the thumbnails of files changed since they were made made anew.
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

  // The folder whose files the names below are of. Requests not yet started are dropped,
  // and a worker looks whether the files of the folder's kept thumbnails are as they were.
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
  // A thumbnail of the folder shown was made, or its file gave none; or the one kept was
  // dropped as its file changed.
  void Ready(const QByteArray &fileName);

private:
  // When a file was last changed and its size; Size -1 for no file.
  struct TFileStamp {
    int64_t Seconds = 0;
    int64_t Nanoseconds = 0;
    int64_t Size = -1;
    bool operator==(const TFileStamp &) const = default;
  };
  static TFileStamp StampOf(const std::string &path);
  struct TJob {
    std::string Folder;
    std::string FileName;
    // Not a thumbnail to make but kept ones to look at: their files and stamps.
    std::vector<std::pair<std::string, TFileStamp>> Check;
  };
  struct TEntry {
    QImage Image; // null: the file gave none
    TFileStamp Stamp;
    qint64 Cost = 0;
    uint64_t Drawn = 0; // the frame that last found it, or the one it arrived in
    std::list<std::string>::iterator Use;
  };
  std::string PathOf(const std::string &fileName) const { return FFolder + "/" + fileName; }
  void Work();
  void Arrived(const TJob &job, const QImage &image, const TFileStamp &stamp);
  // Drops the kept thumbnails of these files of the folder, and says so.
  void Changed(const std::string &folder, const std::vector<std::string> &fileNames);
  void Erase(std::unordered_map<std::string, TEntry>::iterator entry);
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
