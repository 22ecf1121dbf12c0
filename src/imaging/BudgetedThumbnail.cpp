#include "BudgetedThumbnail.h"

#include <algorithm>
#include <utility>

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

// Runs make() holding need bytes of the budget: Held, or why make did not run. make returns
// how many of the bytes stay held for what it made; they go to kept.
template <class TMake>
TAcquired RunWithinBudget(uint64_t need, TDecodeBudget &budget, const std::function<bool()> &first,
                          TMake make, TBudgetHold *kept) {
  if (need > budget.Total()) return TAcquired::TooLarge;

  // The thread already holds budget for what its arena keeps, which this picture reuses:
  // only the rest is asked for. A thread never waits while holding kept memory, so two
  // waiting workers cannot block each other.
  TArenaHold &hold = HoldFor(budget);
  if (need > hold.Bytes) {
    if (budget.TryAcquire(need - hold.Bytes)) {
      hold.Bytes = need;
    } else {
      DropKept(budget, hold);
      const TAcquired acquired = budget.AcquireInTurn(need, first);
      if (acquired != TAcquired::Held) return acquired;
      hold.Bytes = need;
    }
  }
  const uint64_t made = make();
  if (kept && made > 0) {
    // What was made keeps its part of the picture's bytes; should it be more than the
    // estimate, the rest exists already and is held all the same.
    const uint64_t moved = std::min(made, hold.Bytes);
    hold.Bytes -= moved;
    if (made > moved) budget.Take(made - moved);
    *kept = TBudgetHold(budget, made);
  }

  // Between pictures the thread holds exactly what its arena keeps.
  const uint64_t arena = TDecodeArena::ForThisThread().RetainedBytes();
  if (arena <= hold.Bytes) {
    budget.Release(hold.Bytes - arena);
    hold.Bytes = arena;
  } else if (budget.TryAcquire(arena - hold.Bytes)) {
    hold.Bytes = arena;
  } else {
    DropKept(budget, hold);
  }
  return TAcquired::Held;
}

// A picture the decoder refuses for its size is a readable picture: said to be too large,
// with its size, not unreadable; one the budget cannot hold, with its need.
void MarkRefusedSize(const TImageHeader &header, uint64_t need, const TDecodeBudget &budget,
                     TImageSetResult &result, bool &tooLarge) {
  if (result.Ok) return;
  if (uint64_t(header.Width) * uint64_t(header.Height) > MaxImagePixels) {
    tooLarge = true;
    result.ImageWidth = header.Width;
    result.ImageHeight = header.Height;
    result.Refusal =
        TReadRefusal::TooManyPixels(uint64_t(header.Width), uint64_t(header.Height), MaxImagePixels);
  } else if (tooLarge) {
    result.Refusal = TReadRefusal::OverBudget(need, budget.Total());
  }
}

// A source the header read refused: a set not made, with why; a too large one counts as such.
TImageSetResult NotOpened(TReadRefusal refusal, bool &tooLarge) {
  TImageSetResult result;
  tooLarge = refusal.Kind == TRefusalKind::TooManyPixels;
  if (tooLarge) {
    result.ImageWidth = int(refusal.Width);
    result.ImageHeight = int(refusal.Height);
  }
  result.Refusal = std::move(refusal);
  return result;
}

// The decode's bytes at the scale the set decodes at, and the profile's.
uint64_t DecodeAndProfileBytes(const TImageHeader &header, const std::vector<TImageRequest> &requests) {
  return header.MemoryAt(ImageSetDecodeScale(header, requests)) + ImageSetProfileBytes(header);
}

} // namespace

TImageSetResult MakeImageSetWithin(const std::string &sourcePath, const std::vector<TImageRequest> &requests,
                                   TDecodeBudget &budget, bool &tooLarge) {
  tooLarge = false;
  // The header is read once: the estimate at the scale the set decodes at, then the rows.
  TReadRefusal refusal;
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(sourcePath), &refusal);
  if (!source) return NotOpened(std::move(refusal), tooLarge);
  TImageSetResult result;
  // The images of a large box are many megabytes, a colour profile up to 4 MiB: they are
  // held within the budget while the set is made, as the decode is.
  const uint64_t need =
      DecodeAndProfileBytes(source->Header(), requests) + ImageSetOutputBytes(source->Header(), requests);
  tooLarge = RunWithinBudget(
                 need, budget, {},
                 [&] {
                   result = MakeImageSet(*source, requests);
                   return uint64_t(0);
                 },
                 nullptr) != TAcquired::Held;
  MarkRefusedSize(source->Header(), need, budget, result, tooLarge);
  return result;
}

uint64_t EncodedSetNeed(const TImageHeader &header, const std::vector<TImageRequest> &requests) {
  // Scaling makes each image and its turned copy; encoding then holds the images, the
  // encoder's memory and the files made.
  return DecodeAndProfileBytes(header, requests) +
         std::max(ImageSetOutputBytes(header, requests), ImageSetEncodeBytes(header, requests));
}

TEncodedSet MakeEncodedSetWithin(const std::string &sourcePath, const std::vector<TImageRequest> &requests,
                                 int quality, const TEncodeIf &encodeIf, TDecodeBudget &budget,
                                 TAcquired &outcome, const std::function<bool()> &first, int decodeThreads) {
  return MakeEncodedSetWithin(
      [&sourcePath](TReadRefusal &why) { return OpenImageSource(TImageInput::File(sourcePath), &why); },
      requests, quality, encodeIf, budget, outcome, first, decodeThreads, 0, {});
}

TEncodedSet MakeEncodedSetWithin(const TOpenSource &open, const std::vector<TImageRequest> &requests,
                                 int quality, const TEncodeIf &encodeIf, TDecodeBudget &budget,
                                 TAcquired &outcome, const std::function<bool()> &first, int decodeThreads,
                                 uint64_t alsoNeed, const std::function<void()> &alsoWithin) {
  outcome = TAcquired::Held;
  TReadRefusal refusal;
  const std::unique_ptr<TImageSource> source = open(refusal);
  if (!source) {
    TEncodedSet encoded;
    bool tooLarge = false;
    encoded.Set = NotOpened(std::move(refusal), tooLarge);
    if (tooLarge) outcome = TAcquired::TooLarge;
    return encoded;
  }
  const TImageHeader &header = source->Header();
  const uint64_t need = EncodedSetNeed(header, requests) + alsoNeed;
  TEncodedSet encoded;
  TBudgetHold hold;
  outcome = RunWithinBudget(
      need, budget, first,
      [&] {
        encoded = MakeEncodedSet(*source, requests, quality, encodeIf, decodeThreads);
        if (encoded.Set.Ok && alsoWithin) alsoWithin();
        return EncodedSetBytes(encoded);
      },
      &hold);
  encoded.Hold = std::move(hold);
  bool tooLarge = outcome == TAcquired::TooLarge;
  MarkRefusedSize(header, need, budget, encoded.Set, tooLarge);
  if (tooLarge) outcome = TAcquired::TooLarge;
  return encoded;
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
