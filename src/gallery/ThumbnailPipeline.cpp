#include "ThumbnailPipeline.h"

#include "EntrySteps.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace lorvane {

TMadeThumbnail MakeAndEncode(const std::string &sourcePath, const TThumbnailOptions &options, int quality) {
  TMadeThumbnail made;
  made.Result = MakeThumbnail(sourcePath, options);
  // A picture not larger than the box is skipped by the run: no need to encode it.
  if (made.Result.Ok &&
      !IsTooSmall(made.Result.ImageWidth, made.Result.ImageHeight, options.BoxWidth, options.BoxHeight))
    made.Jpeg = EncodeThumbnail(made.Result.Thumb, quality);
  return made;
}

TThumbnailPipeline::TThumbnailPipeline(std::vector<std::string> sources, const TThumbnailOptions &options,
                                       int quality, int workers)
    : FSources(std::move(sources)), FOptions(options), FQuality(quality),
      FAhead(size_t(workers < 1 ? 1 : workers) * 4), FSlots(FSources.size()), FCosts(FSources.size()),
      FStarted(FSources.size()) {
  for (size_t i = 0; i < FSources.size(); ++i) {
    std::error_code error;
    const auto size = std::filesystem::file_size(FSources[i], error);
    FCosts[i] = error ? 0 : uint64_t(size);
  }
  const int count = workers < 1 ? 1 : workers;
  FThreads.reserve(size_t(count));
  std::lock_guard<std::mutex> lock(FLock);
  for (int i = 0; i < count; ++i) {
    FThreads.emplace_back([this] { Work(); });
  }
}

TThumbnailPipeline::~TThumbnailPipeline() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FRoom.notify_all();
  for (std::thread &t : FThreads)
    t.join();
}

int DefaultJobs() { return int(std::max(1u, std::thread::hardware_concurrency())); }

size_t TThumbnailPipeline::PickNext() const {
  size_t best = std::string::npos;
  const size_t end = std::min(FSources.size(), FNextToTake + FAhead);
  for (size_t i = FNextToTake; i < end; ++i)
    if (!FStarted[i] && (best == std::string::npos || FCosts[i] > FCosts[best])) best = i;
  return best;
}

void TThumbnailPipeline::Work() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    // Stay at most FAhead entries ahead of the one the run waits for, so memory holds a few
    // thumbnails and the pictures being decoded, never the whole folder.
    FRoom.wait(lock, [this] {
      return FStop || FStartedCount == FSources.size() || PickNext() != std::string::npos;
    });
    if (FStop || FStartedCount == FSources.size()) break;
    const size_t index = PickNext();
    FStarted[index] = true;
    ++FStartedCount;
    lock.unlock();
    TSlot slot;
    try {
      slot.Made = MakeAndEncode(FSources[index], FOptions, FQuality);
    } catch (...) {
      slot.Error = std::current_exception();
    }
    lock.lock();
    FSlots[index] = std::move(slot);
    FReady.notify_all();
  }
}

TMadeThumbnail TThumbnailPipeline::Next(const std::function<void()> &whileWaiting) {
  std::unique_lock<std::mutex> lock(FLock);
  if (FNextToTake >= FSlots.size()) throw std::out_of_range("no thumbnail left to take");
  const size_t index = FNextToTake;
  auto ready = [&] { return FSlots[index].Made.has_value() || FSlots[index].Error; };
  while (!ready()) {
    if (!whileWaiting) {
      FReady.wait(lock, ready);
      break;
    }
    if (FReady.wait_for(lock, std::chrono::milliseconds(15), ready)) break;
    lock.unlock();
    whileWaiting();
    lock.lock();
  }
  TSlot slot = std::move(FSlots[index]);
  FSlots[index] = TSlot();
  ++FNextToTake;
  lock.unlock();
  FRoom.notify_all();
  if (slot.Error) std::rethrow_exception(slot.Error);
  return std::move(*slot.Made);
}

} // namespace lorvane
