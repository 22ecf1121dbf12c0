#pragma once
// The memory that decoding may take at once, shared by every worker of a run. A worker
// holds the bytes an image needs while it decodes it; others wait until enough is free.
// Anything else that keeps decode memory (a retained pool) holds its bytes here as well, and
// so do the files made of a picture until they are written.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace lorvane {

enum class TAcquired {
  Held,     // the bytes are held
  TooLarge, // more than the whole budget: that image can never be decoded within it
  Deferred, // not now: only the consumer of the finished work could free enough (see AcquireInTurn)
};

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
  // As Acquire, for one entry of work whose results wait, held and marked waiting, until a
  // consumer takes them in its own order (a run's pipeline and its page). first tells, under
  // the budget's lock, whether the entry is the one the consumer takes next; it must not
  // lock anything else, and whoever changes its answer calls Recheck.
  // - While first is true the request goes before every other and waits only for the bytes
  //   of work in progress: the waiting bytes are freed only after this entry, so it may take
  //   its bytes beside them beyond the total, when the total is not exceeded already (it is
  //   then exceeded by at most this request) or nothing but waiting bytes is held.
  // - Otherwise the request waits in line as Acquire does while what it needs can come from
  //   work in progress, and is Deferred, nothing held, when only the waiting bytes could make
  //   room: its worker does better to turn to the entry the consumer waits for.
  TAcquired AcquireInTurn(uint64_t bytes, const std::function<bool()> &first);
  // As Acquire, but false instead of waiting.
  bool TryAcquire(uint64_t bytes);
  // Holds bytes at once, beyond the total when it must: memory already taken (a file larger
  // than its estimate) cannot wait.
  void Take(uint64_t bytes);
  void Release(uint64_t bytes) noexcept;
  // Held bytes that now wait for the consumer, or that it has taken (they stay held).
  void MarkWaiting(uint64_t bytes) noexcept;
  void UnmarkWaiting(uint64_t bytes) noexcept;
  // Requests in turn ask their first again: the consumer moved on.
  void Recheck() noexcept;

  uint64_t InUse() const;
  // The held bytes that wait for the consumer.
  uint64_t Waiting() const;
  // The most held at once so far.
  uint64_t Peak() const;

private:
  void HoldLocked(uint64_t bytes);
  TAcquired Wait(uint64_t bytes, const std::function<bool()> *first);

  const uint64_t FTotal;
  const uint64_t FSerial;
  mutable std::mutex FLock;
  std::condition_variable FFreed;
  uint64_t FInUse = 0;
  uint64_t FWaiting = 0; // of FInUse
  uint64_t FPeak = 0;
  uint64_t FNextTicket = 0;
  std::deque<uint64_t> FLine; // the tickets of the requests waiting, in the order they came
  int FFirstWaiting = 0;      // requests waiting as first, which go before the line
};

// The default budget for a machine with that much physical memory: 1 GiB, or a quarter of
// the memory where that is less, but never below 256 MiB.
uint64_t DecodeBudgetFor(uint64_t physicalBytes);
// DecodeBudgetFor this machine's physical memory.
uint64_t DefaultDecodeBudget();

} // namespace lorvane
