#pragma once
// The memory that decoding may take at once, shared by every worker of a run. A worker
// holds the bytes an image needs while it decodes it; others wait until enough is free.
// Anything else that keeps decode memory (a retained pool) holds its bytes here as well.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lorvane {

class TDecodeBudget {
public:
  explicit TDecodeBudget(uint64_t totalBytes);
  TDecodeBudget(const TDecodeBudget &) = delete;
  TDecodeBudget &operator=(const TDecodeBudget &) = delete;

  uint64_t Total() const { return FTotal; }
  // Tells budgets apart over the life of the process (an address may be reused).
  uint64_t Serial() const { return FSerial; }
  // Waits until bytes fit beside what is held, then holds them. Requests are served in the
  // order they came, so a large one is not starved by small ones. False at once, nothing
  // held, when bytes exceed the whole budget: that image can never be decoded within it.
  bool Acquire(uint64_t bytes);
  // As Acquire, but false instead of waiting.
  bool TryAcquire(uint64_t bytes);
  void Release(uint64_t bytes) noexcept;

  uint64_t InUse() const;
  // The most held at once so far.
  uint64_t Peak() const;

private:
  const uint64_t FTotal;
  const uint64_t FSerial;
  mutable std::mutex FLock;
  std::condition_variable FFreed;
  uint64_t FInUse = 0;
  uint64_t FPeak = 0;
  uint64_t FNextTicket = 0; // the ticket the next request draws
  uint64_t FServing = 0;    // the ticket whose turn it is
};

// The default budget for a machine with that much physical memory: 1 GiB, or a quarter of
// the memory where that is less, but never below 256 MiB.
uint64_t DecodeBudgetFor(uint64_t physicalBytes);
// DecodeBudgetFor this machine's physical memory.
uint64_t DefaultDecodeBudget();

} // namespace lorvane
