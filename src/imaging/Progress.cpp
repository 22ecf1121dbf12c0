#include "Progress.h"

#include <atomic>
#include <chrono>

namespace lorvane {

namespace {

// One timer for the whole unit, as the callers expect; atomic so that scalings on
// different threads share it without a data race.
std::atomic<uint32_t> LastReport{0};
std::atomic<TTickClock> Clock{nullptr};

uint32_t Now() {
  TTickClock clock = Clock.load(std::memory_order_relaxed);
  return clock ? clock() : GetTickCount();
}

} // namespace

uint32_t GetTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

void SetProgressClock(TTickClock clock) { Clock.store(clock, std::memory_order_relaxed); }

void ReportProgress(int32_t percent, TStretchProgress progress) {
  if (!progress) return;
  if (percent == 0) {
    LastReport.store(Now(), std::memory_order_relaxed);
    return;
  }
  // Unsigned difference: the wrap of the tick counter does no harm.
  if (uint32_t(Now() - LastReport.load(std::memory_order_relaxed)) < 50) return;
  progress(percent);
  LastReport.store(Now(), std::memory_order_relaxed);
}

} // namespace lorvane
