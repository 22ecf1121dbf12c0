#include "StopSignals.h"

#include <csignal>

#include "StopRequest.h"

namespace lorvane {

namespace {
extern "C" void OnStopSignal(int signalNumber) { RequestStop(signalNumber); }
} // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting on the terminal returns, so the run can end.
  // SA_RESETHAND: the next one takes the default action.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

} // namespace lorvane
