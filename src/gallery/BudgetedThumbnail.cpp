#include "BudgetedThumbnail.h"

#include <algorithm>

#include "DecodeArena.h"
#include "DecodeMemory.h"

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

// Runs make() holding the decode memory the source's header asks for; false (make not run)
// when the source needs more than the whole budget.
template <class TMake>
bool RunWithinBudget(const std::string &sourcePath, TDecodeBudget &budget, TMake make) {
  const uint64_t need = EstimateDecodeMemory(TJpegInput::File(sourcePath));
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

TThumbnailResult MakeThumbnailWithin(const std::string &sourcePath, const TThumbnailOptions &options,
                                     TDecodeBudget &budget) {
  TThumbnailResult result;
  if (!RunWithinBudget(sourcePath, budget, [&] { result = MakeThumbnail(sourcePath, options); })) {
    result.FileName = sourcePath;
    result.TooLarge = true;
  }
  return result;
}

TImageSetResult MakeImageSetWithin(const std::string &sourcePath, const std::vector<TImageRequest> &requests,
                                   TDecodeBudget &budget, bool &tooLarge) {
  TImageSetResult result;
  tooLarge = !RunWithinBudget(sourcePath, budget, [&] { result = MakeImageSet(sourcePath, requests); });
  return result;
}

void ReleaseKeptDecodeMemory(TDecodeBudget &budget) {
  TArenaHold &hold = HoldFor(budget);
  if (TDecodeArena::ForThisThread().InImage()) return;
  DropKept(budget, hold);
}

} // namespace lorvane
