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

// Thrown by the run when it ends on a stop request. A stop while the originals are copied
// comes after the new page is in place: PageWritten then, with how many of the copies were
// made. Before that the output is as it was: EarlierPage tells whether a page was there.
struct ERunStopped {
  int Signal = 0;
  bool PageWritten = false;
  int CopiesMade = 0;
  int CopiesToMake = 0;
  bool EarlierPage = false;
};

} // namespace lorvane
