#include "ThumbnailPipeline.h"

#include "BudgetedThumbnail.h"
#include "ClipItems.h"
#include "ClipPoster.h"
#include "EntrySteps.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"
#include "StopRequest.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lorvane {

namespace {

TImageRequest RequestFor(TBoxRule rule, const TMakeOptions &options) {
  switch (rule) {
  case TBoxRule::Box2x: {
    // Twice the box for screens of two device pixels a CSS pixel; never beyond the photo itself.
    TImageRequest thumb2x{options.Thumb, false};
    thumb2x.Options.BoxWidth *= 2;
    thumb2x.Options.BoxHeight *= 2;
    return thumb2x;
  }
  case TBoxRule::RowHeight:
  case TBoxRule::RowHeight2x: {
    const int twice = rule == TBoxRule::RowHeight2x ? 2 : 1;
    TImageRequest row{options.Thumb, twice == 1};
    row.Options.BoxHeight = options.Thumb.BoxHeight * twice;
    row.Options.BoxWidth = row.Options.BoxHeight * RowWidthCap;
    return row;
  }
  case TBoxRule::DisplayBox:
    // Decoded at the coarsest scale that still covers the display image, never short of it
    // and never enlarged from a reduced decode. A decode up to 2 % larger than the box's fit
    // is the display image as it is: a 4032-pixel phone photo's half-size decode gives 2016
    // pixels for the default 2000-pixel box (see DefaultDisplayBox), which a resample to 2000
    // would not show better and would cost a third of the photo's time.
    // Opened one at a time, never on the first screen: encoded quickly.
    return {TThumbnailOptions{options.DisplayWidth, options.DisplayHeight, false, false, options.Thumb.Exact},
            false,
            1,
            DisplayKeepsDecodedPercent,
            TImageFormat::Jpeg,
            TEncodeEffort::Quick};
  case TBoxRule::Box:
    break;
  }
  return {options.Thumb, true};
}

} // namespace

TSize PageImageSize(const TMakeOptions &options, TBoxRule rule, int seenWidth, int seenHeight) {
  return ImageRequestSize(seenWidth, seenHeight, RequestFor(rule, options));
}

std::vector<TImageRequest> PageImageRequests(const TMakeOptions &options) {
  std::vector<TImageRequest> requests;
  const auto add = [&](TBoxRule rule) {
    requests.push_back(RequestFor(rule, options));
    requests.back().Format = BoxImageFormat(rule, options.Format);
  };
  for (const TBoxRule rule : options.Images)
    add(rule);
  if (requests.empty()) add(TBoxRule::Box);
  return requests;
}

namespace {

// The clip a source's item makes an MP4 of, with where it goes: a video's own, a still's
// motion. False for an item without one.
bool ClipOf(const TItemSource &source, TClipInput &clip, std::string &target) {
  if (source.Kind == TMediaKind::Video) {
    clip = TClipInput::File(source.Path);
    target = source.WebVersionTarget;
    return !target.empty();
  }
  if (source.Kind != TMediaKind::StillWithMotion || source.MotionTarget.empty()) return false;
  target = source.MotionTarget;
  return MotionInputOf(source.Path, source.MotionPath, clip);
}

// MakeAndEncode; with first, its budget is asked in turn (TDecodeBudget::AcquireInTurn) and
// deferred tells that nothing was made.
TMadeItem MakeAndEncodeInTurn(const TItemSource &source, const TMakeOptions &options, TDecodeBudget *budget,
                              const std::function<bool()> &first, bool &deferred, int decodeThreads,
                              const TClipProgressFn &progress) {
  // All of a photo's images come from one decode: the table page's thumbnail is a set of one.
  std::vector<TImageRequest> requests = PageImageRequests(options);
  const size_t styleImages = requests.size() - 1;
  // The full-size JPEG: a box no picture exceeds, never enlarged, not sharpened.
  const std::string &sourcePath = source.Path;
  const bool webVersion =
      options.WebVersions && source.Kind != TMediaKind::Video && NeedsWebVersion(sourcePath);
  if (webVersion)
    requests.push_back(
        {TThumbnailOptions{1 << 30, 1 << 30, false, false, options.Thumb.Exact, options.Thumb.Matte}, false});
  // A picture not larger than the box is skipped by the run: no need to encode it.
  const TEncodeIf encodeIf = [&options](const TImageSetResult &set) {
    return !IsTooSmall(set.ImageWidth, set.ImageHeight, options.Thumb.BoxWidth, options.Thumb.BoxHeight);
  };

  TMadeItem made;
  made.Kind = source.Kind;
  // A video's images are its poster's; its header, read once, tells what its MP4 holds.
  TClipInput clip;
  std::string clipTarget;
  TClipHeader clipHeader;
  TReadRefusal clipWhy;
  const bool hasClip = ClipOf(source, clip, clipTarget);
  const bool clipRead = hasClip && ReadClipHeader(clip, clipHeader, clipWhy);
  TWebVersionOptions clipOptions = options.Clips;
  clipOptions.Threads = std::max(decodeThreads, 1);
  // Each thread of the encoder and the decoder holds frames: a clip that would not fit the
  // budget on its share is made on fewer threads rather than left out.
  if (budget && clipRead)
    while (clipOptions.Threads > 1 && WebVersionMemory(clipHeader, clipOptions) > budget->Total() / 4 * 3)
      clipOptions.Threads /= 2;
  if (source.Kind == TMediaKind::Video) made.Duration = clipHeader.Duration;
  const TOpenSource open = [&](TReadRefusal &why) -> std::unique_ptr<TImageSource> {
    if (source.Kind != TMediaKind::Video) return OpenImageSource(TImageInput::File(sourcePath), &why);
    if (!clipRead) {
      why = clipWhy;
      return nullptr;
    }
    return OpenClipPoster(clip, clipHeader);
  };
  // The clip's MP4 after the images, within their hold; a motion that cannot be made leaves
  // the still without it, a video without one is not made.
  TReadRefusal madeWhy;
  bool clipMade = !clipRead;
  const auto makeClip = [&] {
    if (!clipRead) return;
    const TClipProgress clipProgress{[&](double done, double total) {
                                       if (progress) progress(sourcePath, done, total);
                                     },
                                     [] { return StopRequested(); }};
    TMadeFile &into = source.Kind == TMediaKind::Video ? made.WebVersionClip : made.MotionClip;
    clipMade = MakeClipFile(clip, clipTarget, clipOptions, clipProgress, into, madeWhy);
  };
  const uint64_t clipNeed = clipRead ? WebVersionMemory(clipHeader, clipOptions) : 0;

  TAcquired outcome = TAcquired::Held;
  TEncodedSet encoded;
  if (budget) {
    encoded = MakeEncodedSetWithin(open, requests, options.Quality, encodeIf, *budget, outcome, first,
                                   decodeThreads, clipNeed, makeClip);
  } else {
    TReadRefusal refusal;
    if (const std::unique_ptr<TImageSource> image = open(refusal)) {
      encoded = MakeEncodedSet(*image, requests, options.Quality, encodeIf, decodeThreads);
      if (encoded.Set.Ok) makeClip();
    } else {
      encoded.Set.Refusal = std::move(refusal);
    }
  }
  deferred = outcome == TAcquired::Deferred;
  const int width = encoded.Set.ImageWidth, height = encoded.Set.ImageHeight;
  TThumbnailResult &result = made.Result;
  result = ThumbnailFromSet(std::move(encoded.Set));
  result.FileName = sourcePath;
  if (outcome == TAcquired::TooLarge) {
    result.TooLarge = true;
    result.ImageWidth = width;
    result.ImageHeight = height;
  }
  if (source.Kind == TMediaKind::Video && result.Ok && !clipMade) {
    // A video whose MP4 could not be made has nothing for its page to play: it is left out
    // with why (a stop request leaves no reason; the run ends on it).
    result.Ok = false;
    result.Refusal = madeWhy;
  } else if (source.Kind == TMediaKind::StillWithMotion && made.MotionClip.Empty()) {
    made.Kind = TMediaKind::Still;
  }
  std::vector<std::vector<uint8_t>> &files = encoded.Files;
  if (files.size() == requests.size()) {
    made.ThumbFile = std::move(files[0]);
    for (size_t i = 1; i <= styleImages; ++i)
      made.StyleFiles.push_back(std::move(files[i]));
    if (webVersion) made.WebVersionFile = std::move(files.back());
  }
  made.Hold = std::move(encoded.Hold);
  return made;
}

} // namespace

TMadeItem MakeAndEncode(const TItemSource &source, const TMakeOptions &options, TDecodeBudget *budget,
                        const TClipProgressFn &progress) {
  bool deferred = false;
  return MakeAndEncodeInTurn(source, options, budget, {}, deferred, std::max(options.Jobs, 1), progress);
}

TThumbnailPipeline::TThumbnailPipeline(std::vector<TItemSource> sources, const TMakeOptions &options,
                                       int workers, TDecodeBudget *budget, const TThreadStarter &startThread,
                                       TClipProgressFn progress)
    : FSources(std::move(sources)), FProgress(std::move(progress)), FOptions(options), FBudget(budget),
      FAhead(size_t(workers < 1 ? 1 : workers) * 4), FSlots(FSources.size()), FCosts(FSources.size()),
      FStarted(FSources.size()), FDeferred(FSources.size()) {
  for (size_t i = 0; i < FSources.size(); ++i) {
    std::error_code error;
    const auto size = std::filesystem::file_size(FSources[i].Path, error);
    FCosts[i] = error ? 0 : uint64_t(size);
  }
  const int count = workers < 1 ? 1 : workers;
  FThreads.reserve(size_t(count));
  std::lock_guard<std::mutex> lock(FLock);
  for (int i = 0; i < count; ++i) {
    // A thread that cannot be started (no resources, a low address-space limit) leaves the
    // work to those that did start, or to Next itself.
    try {
      if (startThread)
        FThreads.push_back(startThread([this] { Work(); }));
      else
        FThreads.emplace_back([this] { Work(); });
    } catch (const std::system_error &) {
      break;
    }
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
    if (!FStarted[i] && !FDeferred[i] && (best == std::string::npos || FCosts[i] > FCosts[best])) best = i;
  return best;
}

void TThumbnailPipeline::Work() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    // Stay at most FAhead entries ahead of the one the run waits for, so memory holds a few
    // thumbnails and the pictures being decoded, never the whole folder.
    const auto canGo = [this] {
      return FStop || FStartedCount == FSources.size() || PickNext() != std::string::npos;
    };
    if (!canGo() && FBudget) {
      // A worker that waits gives back the decode memory it keeps: the picture the run
      // waits for may need that budget.
      lock.unlock();
      ReleaseKeptDecodeMemory(*FBudget);
      lock.lock();
    }
    FRoom.wait(lock, canGo);
    if (FStop || FStartedCount == FSources.size()) break;
    const size_t index = PickNext();
    FStarted[index] = true;
    ++FStartedCount;
    lock.unlock();
    TSlot slot;
    bool deferred = false;
    try {
      const std::function<bool()> first = [this, index] { return FNextToTake.load() == index; };
      // The share of the workers the decodes running now leave to this one, so the run
      // never has more busy threads than workers.
      const int decoding = ++FDecoding;
      const int threads = std::max(1, std::max(FOptions.Jobs, int(FThreads.size())) / decoding);
      try {
        slot.Made =
            MakeAndEncodeInTurn(FSources[index], FOptions, FBudget, first, deferred, threads, FProgress);
      } catch (...) {
        --FDecoding;
        throw;
      }
      --FDecoding;
      // Its bytes are freed only once the page has taken the entries before it.
      slot.Made->Hold.SetWaiting(true);
    } catch (...) {
      slot.Error = std::current_exception();
    }
    lock.lock();
    if (deferred) {
      // Its decode would have waited for files only the page frees; the worker turns to
      // other entries, the one the page waits for among them. An entry that has become that
      // one meanwhile is not put aside: its next request goes first.
      FStarted[index] = false;
      --FStartedCount;
      FDeferred[index] = index != FNextToTake;
      continue;
    }
    FSlots[index] = std::move(slot);
    FReady.notify_all();
  }
  lock.unlock();
  if (FBudget) ReleaseKeptDecodeMemory(*FBudget);
}

TMadeItem TThumbnailPipeline::Next(const std::function<void()> &whileWaiting) {
  std::unique_lock<std::mutex> lock(FLock);
  if (FNextToTake >= FSlots.size()) throw std::out_of_range("no thumbnail left to take");
  const size_t index = FNextToTake;
  if (FThreads.empty()) {
    // No worker could be started: make it here, as a run with one job does.
    ++FNextToTake;
    lock.unlock();
    return MakeAndEncode(FSources[index], FOptions, FBudget, FProgress);
  }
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
  // Entries put aside waited for this take: they may fit now.
  std::fill(FDeferred.begin() + std::ptrdiff_t(index),
            FDeferred.begin() + std::ptrdiff_t(std::min(FDeferred.size(), index + 1 + FAhead)), false);
  lock.unlock();
  FRoom.notify_all();
  if (slot.Made) slot.Made->Hold.SetWaiting(false); // the page's now: freed once written
  if (FBudget) FBudget->Recheck();                  // another entry is first
  if (slot.Error) std::rethrow_exception(slot.Error);
  return std::move(*slot.Made);
}

} // namespace lorvane
