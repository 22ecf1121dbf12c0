#pragma once
// Makes the thumbnails of a run's selected entries on worker threads, a few entries ahead
// of the loop that writes the page, and hands them over in list order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BudgetHold.h"
#include "DecodeBudget.h"
#include "ImageSet.h"
#include "MadeFile.h"
#include "MediaKind.h"
#include "PageStyles.h"
#include "Thumbnail.h"
#include "WebVersion.h"

namespace lorvane {

// A source to make an item of: its path and its kind, and for a clip where its MP4 goes.
struct TItemSource {
  std::string Path;
  TMediaKind Kind = TMediaKind::Still;
  // A video's web version, a still's motion: their places (TItemOutputs).
  std::string WebVersionTarget;
  std::string MotionTarget;
  // A still's Live Photo movie; empty for the clip a Motion Photo carries.
  std::string MotionPath;
  TItemSource(std::string path, TMediaKind kind = TMediaKind::Still) : Path(std::move(path)), Kind(kind) {}
};

// What was made of one item, the files still to be written at the places its outputs plan
// (TItemOutputs).
struct TMadeItem {
  TMediaKind Kind = TMediaKind::Still;
  // The picture's, or a clip poster's, decode and sizes.
  TThumbnailResult Result;
  // The thumbnail encoded at the run's quality; empty when it was not made or is to be
  // skipped as not larger than the box.
  std::vector<uint8_t> ThumbFile;
  // The page style's further images (the gallery's high-density thumbnail and display
  // image), in the order of its entry, encoded as the thumbnail.
  std::vector<std::vector<uint8_t>> StyleFiles;
  // The web version a page links in place of a source browsers do not show (a still's
  // full-size JPEG); empty otherwise.
  std::vector<uint8_t> WebVersionFile;
  // A video's MP4, a still's motion: made under temporary names beside their places.
  TMadeFile WebVersionClip;
  TMadeFile MotionClip;
  double Duration = 0; // of the video, in seconds; 0 for a still
  // Made within a budget: the bytes of the thumbnail's pixels and of the files, held until
  // this is dropped, after the files are written.
  TBudgetHold Hold;
};

// What is made of each source.
struct TMakeOptions {
  TThumbnailOptions Thumb;
  int Quality = 90; // JPEG's; another format is written at the same look
  // The format of the images of Images; the full-size image beside a copy is always JPEG.
  TImageFormat Format = TImageFormat::Jpeg;
  // The images of each photo by their boxes, all from one decode: the thumbnail first, then
  // the page style's further images.
  std::vector<TBoxRule> Images{TBoxRule::Box};
  int DisplayWidth = DefaultDisplayBox;
  int DisplayHeight = DefaultDisplayBox;
  // Originals are copied: a source browsers do not show gets a full-size JPEG beside its copy.
  bool WebVersions = false;
  // How a clip's MP4 is made (its threads are the decode's share of the run's).
  TWebVersionOptions Clips;
  // The run's jobs: the decodes and encodes running at once share them, so that one clip
  // alone (or the last of a run) gets them all and the run never has more busy threads.
  int Jobs = 1;
};

// A clip's progress while its MP4 is made: the item's source, seconds done of its seconds.
using TClipProgressFn = std::function<void(const std::string &sourcePath, double done, double total)>;

// How much larger than its box's fit a display image may be: a reduced decode that much
// larger is taken as it is.
inline constexpr int DisplayKeepsDecodedPercent = 2;

// The requests for the images of a photo (options.Images), in that order.
std::vector<TImageRequest> PageImageRequests(const TMakeOptions &options);
// The size of a photo's image of the given box, for a photo seen as seenWidth x seenHeight;
// a display image may be up to DisplayKeepsDecodedPercent larger (ImageSetImageSize).
TSize PageImageSize(const TMakeOptions &options, TBoxRule rule, int seenWidth, int seenHeight);

// Decode, scale, sharpen and encode of one source, as the run does it on its own thread;
// within the budget when one is given: the decode and the encoding, and the result's Hold
// keeps what it holds.
// A clip's MP4 is made after its poster's images, within the same budget; progress (when
// given) hears how far it is, and a stop request (StopRequest.h) ends it within a frame.
TMadeItem MakeAndEncode(const TItemSource &source, const TMakeOptions &options,
                        TDecodeBudget *budget = nullptr, const TClipProgressFn &progress = {});
inline TMadeItem MakeAndEncode(const TItemSource &source, const TThumbnailOptions &options, int quality,
                               TDecodeBudget *budget = nullptr) {
  return MakeAndEncode(source, TMakeOptions{options, quality}, budget);
}

// Starts a thread running work; throws (std::system_error) when it cannot. Tests inject
// one that fails.
using TThreadStarter = std::function<std::thread(std::function<void()> work)>;

// Worker threads for a run: one per core.
int DefaultJobs();

class TThumbnailPipeline {
public:
  // sources: the selected entries' source paths in list order. workers >= 1 threads start
  // at once. Workers run at most four entries each ahead of the one taken last, so a slow
  // picture does not leave the others idle while memory holds only small thumbnails; within
  // that window the largest file starts first, so it does not end the run alone.
  // Decodes share the budget when one is given (it must outlive the pipeline). A worker
  // that cannot be started lowers the count; with none, Next makes each thumbnail itself.
  // What an entry made stays in the budget until the one who took it drops it. The entry
  // Next waits for is always made: its decode may borrow what later entries' files hold
  // (TDecodeBudget::AcquireInTurn), and a worker never waits for those files to be taken.
  // progress hears the clips' MP4s being made, on the workers' threads.
  TThumbnailPipeline(std::vector<TItemSource> sources, const TMakeOptions &options, int workers,
                     TDecodeBudget *budget = nullptr, const TThreadStarter &startThread = {},
                     TClipProgressFn progress = {});
  // Pictures by their paths.
  TThumbnailPipeline(const std::vector<std::string> &stills, const TMakeOptions &options, int workers,
                     TDecodeBudget *budget = nullptr, const TThreadStarter &startThread = {})
      : TThumbnailPipeline(std::vector<TItemSource>(stills.begin(), stills.end()), options, workers, budget,
                           startThread) {}
  TThumbnailPipeline(const std::vector<std::string> &stills, const TThumbnailOptions &options, int quality,
                     int workers, TDecodeBudget *budget = nullptr, const TThreadStarter &startThread = {})
      : TThumbnailPipeline(stills, TMakeOptions{options, quality}, workers, budget, startThread) {}
  // Stops the workers after the source each is on and waits for them.
  ~TThumbnailPipeline();
  TThumbnailPipeline(const TThumbnailPipeline &) = delete;
  TThumbnailPipeline &operator=(const TThumbnailPipeline &) = delete;

  // The next thumbnail in list order. While it is not ready, whileWaiting (when given) is
  // called every few milliseconds on the calling thread. An exception a worker met while
  // making this one is thrown here.
  TMadeItem Next(const std::function<void()> &whileWaiting = nullptr);
  // The workers that were started.
  int Workers() const { return int(FThreads.size()); }

private:
  struct TSlot {
    std::optional<TMadeItem> Made;
    std::exception_ptr Error;
  };
  void Work();
  // The unstarted entry of the window with the largest file, leaving out those deferred;
  // npos when there is none.
  size_t PickNext() const;

  const std::vector<TItemSource> FSources;
  const TClipProgressFn FProgress;
  const TMakeOptions FOptions;
  TDecodeBudget *const FBudget;
  const size_t FAhead;

  std::mutex FLock;
  std::condition_variable FReady; // a slot was filled
  std::condition_variable FRoom;  // an entry was taken, or the pipeline stops
  std::vector<TSlot> FSlots;
  std::vector<uint64_t> FCosts; // file sizes, the guess of each entry's work
  std::vector<bool> FStarted;
  // Given back by a worker whose decode had to wait for the page to take entries: picked
  // again only after the next one is taken.
  std::vector<bool> FDeferred;
  size_t FStartedCount = 0;
  // Changed under FLock; read without it by the budget's requests in turn.
  std::atomic<size_t> FNextToTake = 0;
  bool FStop = false;
  std::vector<std::thread> FThreads;
  std::atomic<int> FDecoding{0}; // workers decoding now
};

} // namespace lorvane
