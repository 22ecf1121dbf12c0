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

bool TDecodeBudget::Acquire(uint64_t bytes) {
  if (bytes > FTotal) return false;
  std::unique_lock<std::mutex> lock(FLock);
  const uint64_t ticket = FNextTicket++;
  FFreed.wait(lock, [&] { return FServing == ticket && FInUse + bytes <= FTotal; });
  ++FServing;
  FInUse += bytes;
  FPeak = std::max(FPeak, FInUse);
  lock.unlock();
  FFreed.notify_all(); // the next ticket may fit as well
  return true;
}

bool TDecodeBudget::TryAcquire(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(FLock);
  if (bytes > FTotal || FServing != FNextTicket || FInUse + bytes > FTotal) return false;
  FInUse += bytes;
  FPeak = std::max(FPeak, FInUse);
  return true;
}

void TDecodeBudget::Release(uint64_t bytes) noexcept {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FInUse -= std::min(bytes, FInUse);
  }
  FFreed.notify_all();
}

uint64_t TDecodeBudget::InUse() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FInUse;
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
