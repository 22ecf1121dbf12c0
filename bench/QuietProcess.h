#pragma once
// A whole process timed, as the benches run lorvane-make: its output dropped.
#include <string>
#include <vector>

namespace lorvane::bench {

struct TProcessTime {
  double Seconds = -1; // wall time; negative when it could not be started or waited for
  double Cpu = 0;      // its user and system time
  int Status = -1;     // its exit status; -1 when it did not exit
};

// Runs argv[0] with the arguments, its standard output and error thrown away.
TProcessTime RunQuietly(const std::vector<std::string> &argv);

} // namespace lorvane::bench
