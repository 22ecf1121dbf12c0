#include "RunClock.h"

#include <QElapsedTimer>
#include <memory>

namespace lorvane {

namespace {
// Under this the first items say little about the rest (a folder's first read, the workers
// starting): no guess is better than a wild one.
constexpr qint64 kShortestGuide = 2000;
} // namespace

TRunClock::TRunClock(TNow now) : FNow(std::move(now)) {
  if (!FNow) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    FNow = [timer] { return timer->elapsed(); };
  }
}

qint64 TRunClock::Now() const { return FNow(); }

void TRunClock::Start() {
  FStart = Now();
  FPaused = 0;
  FPauseDepth = 0;
}

void TRunClock::Pause() {
  if (FPauseDepth++ == 0) FPauseFrom = Now();
}

void TRunClock::Resume() {
  if (FPauseDepth == 0) return;
  if (--FPauseDepth == 0) FPaused += Now() - FPauseFrom;
}

qint64 TRunClock::Elapsed() const {
  const qint64 now = FPauseDepth > 0 ? FPauseFrom : Now();
  return now - FStart - FPaused;
}

qint64 TRunClock::Left(int done, int count) const {
  const qint64 elapsed = Elapsed();
  if (done <= 0 || done >= count || elapsed < kShortestGuide) return -1;
  return elapsed * (count - done) / done;
}

} // namespace lorvane
