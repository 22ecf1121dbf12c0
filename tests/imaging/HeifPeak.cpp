// heif_peak FILE THREADS: reads a picture's header and decodes it as a run does (rows to
// nowhere), alone in its process, so that a test can measure the process's peak memory
// against the header's estimate. Prints the refusal's kind (0 for none), the estimate in
// bytes, whether the rows came, the process's peak memory in KiB and the refusal's words.
// Without a file it reads nothing: the process's own size, to subtract.
//
// The peak is the process's own high-water mark (VmHWM), of its memory since exec: a forked
// parent's pages, which wait4's figure would count, are not in it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ImageSource.h"
#include "ProcessAllocator.h"

namespace {

class TNoSink final : public lorvane::TImageRowSink {
public:
  bool Begin(int, int) noexcept override { return true; }
  bool Row(int, const uint8_t *) noexcept override { return true; }
};

long PeakKiB() {
  long kib = 0;
  if (FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(status);
  }
  return kib;
}

} // namespace

int main(int argc, char **argv) {
  lorvane::SetUpAllocator();
  if (argc < 3) {
    std::printf("0 0 0 %ld\n", PeakKiB());
    return 0;
  }
  lorvane::TReadRefusal refusal;
  const auto source = lorvane::OpenImageSource(lorvane::TImageInput::File(argv[1]), &refusal);
  uint64_t estimate = 0;
  bool read = false;
  if (source) {
    estimate = source->Header().MemoryAt(1);
    TNoSink sink;
    read = source->ReadRows({1, std::atoi(argv[2])}, sink);
    refusal = source->Refusal();
  }
  std::printf("%d %llu %d %ld %s\n", int(refusal.Kind), static_cast<unsigned long long>(estimate),
              read ? 1 : 0, PeakKiB(), refusal.Detail.c_str());
  return 0;
}
