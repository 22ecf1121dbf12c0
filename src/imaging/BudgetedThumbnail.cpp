#include "BudgetedThumbnail.h"

#include <algorithm>

#include "DecodeArena.h"
#include "ImageSource.h"

namespace lorvane {

namespace {

// What the calling thread holds of a budget for the memory its decode arena keeps between
// pictures. A thread that meets a new budget (a new run) first gives back what its arena
// kept for the old one, so kept memory is never outside the budget of the run in progress.
struct TArenaHold {
  uint64_t BudgetSerial = 0;
  uint64_t Bytes = 0;
};

TArenaHold &HoldFor(TDecodeBudget &budget) {
  thread_local TArenaHold hold;
  if (hold.BudgetSerial != budget.Serial()) {
    TDecodeArena::ForThisThread().Release();
    hold = TArenaHold{budget.Serial(), 0};
  }
  return hold;
}

// Gives back the arena's kept memory and the budget held for it.
void DropKept(TDecodeBudget &budget, TArenaHold &hold) {
  TDecodeArena::ForThisThread().Release();
  budget.Release(hold.Bytes);
  hold.Bytes = 0;
}

} // namespace

namespace {

// Runs make() holding need bytes of the budget; false (make not run) when need is more than
// the whole budget.
template <class TMake> bool RunWithinBudget(uint64_t need, TDecodeBudget &budget, TMake make) {
  if (need > budget.Total()) return false;

  // The thread already holds budget for what its arena keeps, which this picture reuses:
  // only the rest is asked for. A thread never waits while holding kept memory, so two
  // waiting workers cannot block each other.
  TArenaHold &hold = HoldFor(budget);
  if (need > hold.Bytes) {
    if (budget.TryAcquire(need - hold.Bytes)) {
      hold.Bytes = need;
    } else {
      DropKept(budget, hold);
      if (!budget.Acquire(need)) return false;
      hold.Bytes = need;
    }
  }
  make();

  // Between pictures the thread holds exactly what its arena keeps.
  const uint64_t kept = TDecodeArena::ForThisThread().RetainedBytes();
  if (kept <= hold.Bytes) {
    budget.Release(hold.Bytes - kept);
    hold.Bytes = kept;
  } else if (budget.TryAcquire(kept - hold.Bytes)) {
    hold.Bytes = kept;
  } else {
    DropKept(budget, hold);
  }
  return true;
}

} // namespace

TImageSetResult MakeImageSetWithin(const std::string &sourcePath, const std::vector<TImageRequest> &requests,
                                   TDecodeBudget &budget, bool &tooLarge) {
  tooLarge = false;
  // The header is read once: the estimate at the scale the set decodes at, then the rows.
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(sourcePath));
  if (!source) return {};
  TImageSetResult result;
  // The images of a large box are many megabytes, a colour profile up to 4 MiB: they are
  // held within the budget while the set is made, as the decode is.
  const uint64_t need = source->Header().MemoryAt(ImageSetDecodeScale(source->Header(), requests)) +
                        ImageSetOutputBytes(source->Header(), requests) +
                        ImageSetProfileBytes(source->Header());
  tooLarge = !RunWithinBudget(need, budget, [&] { result = MakeImageSet(*source, requests); });
  // A picture the decoder refuses for its size is a readable picture: said to be too large,
  // with its size, not unreadable.
  const TImageHeader &header = source->Header();
  if (!result.Ok && uint64_t(header.Width) * uint64_t(header.Height) > MaxImagePixels) {
    tooLarge = true;
    result.ImageWidth = header.Width;
    result.ImageHeight = header.Height;
  }
  return result;
}

TThumbnailResult MakeThumbnailWithin(const std::string &sourcePath, const TThumbnailOptions &options,
                                     TDecodeBudget &budget) {
  bool tooLarge = false;
  TImageSetResult set = MakeImageSetWithin(sourcePath, {TImageRequest{options, true}}, budget, tooLarge);
  const int width = set.ImageWidth, height = set.ImageHeight;
  TThumbnailResult result = ThumbnailFromSet(std::move(set));
  result.FileName = sourcePath;
  if (tooLarge) {
    result.TooLarge = true;
    result.ImageWidth = width;
    result.ImageHeight = height;
  }
  return result;
}

void ReleaseKeptDecodeMemory(TDecodeBudget &budget) {
  TArenaHold &hold = HoldFor(budget);
  if (TDecodeArena::ForThisThread().InImage()) return;
  DropKept(budget, hold);
}

} // namespace lorvane
