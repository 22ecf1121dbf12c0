#pragma once
// Throttled progress of the scaling passes.
#include <cstdint>

namespace lorvane {

// Receives the percentage done, 0..100. A plain function; may be absent (nullptr).
using TStretchProgress = void (*)(int32_t percent);

// A millisecond tick counter that wraps at 2^32.
using TTickClock = uint32_t (*)();

// Milliseconds of the steady clock as an unsigned 32-bit number.
uint32_t GetTickCount();

// Replaces the clock ReportProgress reads; nullptr restores GetTickCount. For tests.
void SetProgressClock(TTickClock clock);

// Percent 0 restarts the timer without a call; any other value reaches the callback
// only when at least 50 ms passed since the last report or restart.
void ReportProgress(int32_t percent, TStretchProgress progress);

} // namespace lorvane
