#include "DecodeBudget.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace lorvane {

namespace {
std::atomic<uint64_t> NextBudgetSerial{1};
} // namespace

TDecodeBudget::TDecodeBudget(uint64_t totalBytes)
    : FTotal(totalBytes), FSerial(NextBudgetSerial.fetch_add(1, std::memory_order_relaxed)) {}

void TDecodeBudget::HoldLocked(uint64_t bytes) {
  FInUse += bytes;
  FPeak = std::max(FPeak, FInUse);
}

TAcquired TDecodeBudget::Wait(uint64_t bytes, const std::function<bool()> *first) {
  if (bytes > FTotal) return TAcquired::TooLarge;
  std::unique_lock<std::mutex> lock(FLock);
  const uint64_t ticket = FNextTicket++;
  FLine.push_back(ticket);
  bool asFirst = false;
  TAcquired outcome = TAcquired::Held;
  FFreed.wait(lock, [&] {
    const bool nowFirst = first && (*first)();
    if (nowFirst != asFirst) {
      FFirstWaiting += nowFirst ? 1 : -1;
      asFirst = nowFirst;
    }
    // Everything held beside the waiting bytes belongs to work in progress, which ends
    // without the consumer: a first request always gets its turn. It goes beyond the total
    // only from within it (by its own bytes at most), or once nothing but waiting bytes is
    // held (as a picture alone).
    if (asFirst) return FInUse - FWaiting + bytes <= FTotal && (FInUse <= FTotal || FInUse == FWaiting);
    if (first && (FWaiting >= FTotal || bytes > FTotal - FWaiting)) {
      outcome = TAcquired::Deferred;
      return true;
    }
    return FFirstWaiting == 0 && FLine.front() == ticket && FInUse + bytes <= FTotal;
  });
  if (asFirst) --FFirstWaiting;
  FLine.erase(std::find(FLine.begin(), FLine.end(), ticket));
  if (outcome == TAcquired::Held) HoldLocked(bytes);
  lock.unlock();
  FFreed.notify_all(); // the next in line may fit as well
  return outcome;
}

bool TDecodeBudget::Acquire(uint64_t bytes) { return Wait(bytes, nullptr) == TAcquired::Held; }

TAcquired TDecodeBudget::AcquireInTurn(uint64_t bytes, const std::function<bool()> &first) {
  return Wait(bytes, first ? &first : nullptr);
}

bool TDecodeBudget::TryAcquire(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(FLock);
  if (bytes > FTotal || !FLine.empty() || FInUse + bytes > FTotal) return false;
  HoldLocked(bytes);
  return true;
}

void TDecodeBudget::Take(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(FLock);
  HoldLocked(bytes);
}

void TDecodeBudget::Release(uint64_t bytes) noexcept {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FInUse -= std::min(bytes, FInUse);
    FWaiting = std::min(FWaiting, FInUse);
  }
  FFreed.notify_all();
}

void TDecodeBudget::MarkWaiting(uint64_t bytes) noexcept {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FWaiting += std::min(bytes, FInUse - FWaiting);
  }
  // A first request may now take them; another may now see it must step aside.
  FFreed.notify_all();
}

void TDecodeBudget::UnmarkWaiting(uint64_t bytes) noexcept {
  std::lock_guard<std::mutex> lock(FLock);
  FWaiting -= std::min(bytes, FWaiting);
}

void TDecodeBudget::Recheck() noexcept {
  // Taking the lock orders the change of first before the waiters' next look at it.
  { std::lock_guard<std::mutex> lock(FLock); }
  FFreed.notify_all();
}

uint64_t TDecodeBudget::InUse() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FInUse;
}

uint64_t TDecodeBudget::Waiting() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FWaiting;
}

uint64_t TDecodeBudget::Peak() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FPeak;
}

uint64_t DecodeBudgetFor(uint64_t physicalBytes) {
  constexpr uint64_t MiB = uint64_t(1) << 20;
  return std::max(256 * MiB, std::min(1024 * MiB, physicalBytes / 4));
}

uint64_t DefaultDecodeBudget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return DecodeBudgetFor(0);
  return DecodeBudgetFor(uint64_t(pages) * uint64_t(pageSize));
}

} // namespace lorvane
