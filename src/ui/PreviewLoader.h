#pragma once
// Makes the preview's thumbnail off the window's thread, one at a time: the window asks for
// the current entry's and stays responsive while it is made; a result that is no longer the
// one last asked for (the current entry changed meanwhile) is dropped.
#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "Thumbnail.h"

namespace lorvane {

class TPreviewLoader : public QObject {
  Q_OBJECT
public:
  // What makes one thumbnail: the item's (a picture through the image source at its reduced
  // scale, a clip by its poster).
  using TMaker = std::function<TThumbnailResult(const std::string &path, const TThumbnailOptions &options)>;

  explicit TPreviewLoader(QObject *parent = nullptr);
  // Waits for a thumbnail under way: it works on copies of its own, but reports here.
  ~TPreviewLoader() override;

  // Makes path's thumbnail; the result of any request before it is never reported.
  void Request(const std::string &path, const TThumbnailOptions &options);
  // Drops what was asked: nothing is reported until the next request.
  void Cancel();
  // A thumbnail is being made or waits to be.
  bool Busy() const { return FUnderWay || FWaiting.has_value(); }
  void SetMaker(TMaker maker) { FMaker = std::move(maker); }

signals:
  // The thumbnail last asked for, made or not (result.Ok).
  void Ready(const lorvane::TThumbnailResult &result);

private:
  struct TJob {
    std::string Path;
    TThumbnailOptions Options;
    unsigned Serial = 0;
  };
  void Start(TJob job);
  void Finished();

  TMaker FMaker;
  QFutureWatcher<TThumbnailResult> FWatcher;
  std::optional<TJob> FWaiting; // asked while another was under way
  unsigned FSerial = 0;         // of the last request
  unsigned FRunning = 0;        // of the one under way
  bool FUnderWay = false;       // until its result is taken here, after the worker is done
};

} // namespace lorvane
