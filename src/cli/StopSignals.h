#pragma once
// SIGINT and SIGTERM as a request to stop the run cleanly (StopRequest.h).
namespace lorvane {

// From here on the first SIGINT or SIGTERM only records a stop request: the run removes its
// temporary files, leaves the earlier page and its images and ends with 128 + the signal. A second one
// ends the process at once, as by default.
void InstallStopSignals();

} // namespace lorvane
