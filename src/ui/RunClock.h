#pragma once
// The time a run takes, without the time its question and notice boxes stay open: a box
// waits for the user, not for the run. Also the time the run still needs, once it can be
// told from the items done so far.
#include <QtGlobal>
#include <functional>

namespace lorvane {

class TRunClock {
public:
  // Milliseconds from any fixed point, never going back.
  using TNow = std::function<qint64()>;

  // now: where the time comes from; a steady clock when empty.
  explicit TRunClock(TNow now = TNow());

  void Start();
  // While a box is open; pauses may nest, the clock runs again after the outermost.
  void Pause();
  void Resume();
  // Milliseconds since Start, the pauses left out.
  qint64 Elapsed() const;
  // Milliseconds still needed for count items when done of them are made, at the pace so
  // far; -1 while that pace is no guide yet (nothing done, or too short a time to tell).
  qint64 Left(int done, int count) const;

private:
  qint64 Now() const;

  TNow FNow;
  qint64 FStart = 0;
  qint64 FPaused = 0;    // the pauses that are over
  qint64 FPauseFrom = 0; // when the open pause began
  int FPauseDepth = 0;
};

// A pause for as long as it lives.
class TRunClockPause {
public:
  explicit TRunClockPause(TRunClock *clock) : FClock(clock) {
    if (FClock) FClock->Pause();
  }
  ~TRunClockPause() {
    if (FClock) FClock->Resume();
  }
  TRunClockPause(const TRunClockPause &) = delete;
  TRunClockPause &operator=(const TRunClockPause &) = delete;

private:
  TRunClock *FClock;
};

} // namespace lorvane
