/*
 * Holds the latest stop signal in one atomic number, where 0 means none and a later signal
 * replaces an earlier one.
 */
#include "StopRequest.h"

#include <atomic>

namespace lorvane {

namespace {
std::atomic<int> gStopSignal{0};
// A lock could hang the handler if it interrupted its holder.
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");
} // namespace

void RequestStop(int signalNumber) noexcept { gStopSignal.store(signalNumber, std::memory_order_relaxed); }
int StopSignal() noexcept { return gStopSignal.load(std::memory_order_relaxed); }
void ClearStopRequest() noexcept { gStopSignal.store(0, std::memory_order_relaxed); }

} // namespace lorvane
