#include "PreviewLoader.h"

#include <QtConcurrent/QtConcurrentRun>

#include "ClipItems.h"

namespace lorvane {

TPreviewLoader::TPreviewLoader(QObject *parent) : QObject(parent), FMaker(MakeItemThumbnail) {
  connect(&FWatcher, &QFutureWatcher<TThumbnailResult>::finished, this, &TPreviewLoader::Finished);
}

TPreviewLoader::~TPreviewLoader() { FWatcher.waitForFinished(); }

void TPreviewLoader::Request(const std::string &path, const TThumbnailOptions &options) {
  TJob job{path, options, ++FSerial};
  // One decode at a time: a quick walk through the list makes only the entry it stops at,
  // and the one under way when it started.
  if (FUnderWay)
    FWaiting = std::move(job);
  else
    Start(std::move(job));
}

void TPreviewLoader::Cancel() {
  ++FSerial;
  FWaiting.reset();
}

void TPreviewLoader::Start(TJob job) {
  FRunning = job.Serial;
  FUnderWay = true;
  FWatcher.setFuture(QtConcurrent::run(
      [maker = FMaker, path = std::move(job.Path), options = job.Options] { return maker(path, options); }));
}

void TPreviewLoader::Finished() {
  const bool current = FRunning == FSerial;
  const TThumbnailResult result = FWatcher.result();
  FUnderWay = false;
  if (FWaiting) {
    TJob next = std::move(*FWaiting);
    FWaiting.reset();
    Start(std::move(next));
  }
  if (current) emit Ready(result);
}

} // namespace lorvane
