#pragma once
// A request to end the run early, set from a signal handler (SIGINT, SIGTERM) and read by
// the run between its steps, so that it can remove its temporary files and leave the
// earlier page as it was.
namespace lorvane {

// Records the signal; safe to call from a signal handler.
void RequestStop(int signalNumber) noexcept;
// The signal of the request, 0 when none.
int StopSignal() noexcept;
inline bool StopRequested() noexcept { return StopSignal() != 0; }
// Forgets the request (for a process that runs again, and for tests).
void ClearStopRequest() noexcept;

// Thrown by the run when it ends on a stop request, while it makes the images or copies the
// originals. The output is then as it was: EarlierPage tells whether a page was there.
struct ERunStopped {
  int Signal = 0;
  bool EarlierPage = false;
};

} // namespace lorvane
