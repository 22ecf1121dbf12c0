#pragma once
// Bytes of a budget that one thing holds (a picture's files until they are written), given
// back when it is dropped.
#include <cstdint>
#include <utility>

#include "DecodeBudget.h"

namespace lorvane {

class TBudgetHold {
public:
  TBudgetHold() = default;
  // Takes over bytes already held of budget.
  TBudgetHold(TDecodeBudget &budget, uint64_t bytes) : FBudget(&budget), FBytes(bytes) {}
  TBudgetHold(TBudgetHold &&other) noexcept { *this = std::move(other); }
  TBudgetHold &operator=(TBudgetHold &&other) noexcept;
  TBudgetHold(const TBudgetHold &) = delete;
  TBudgetHold &operator=(const TBudgetHold &) = delete;
  ~TBudgetHold() { Reset(); }

  uint64_t Bytes() const { return FBytes; }
  // The bytes now wait for the consumer of the work, or it has taken them
  // (TDecodeBudget::MarkWaiting); they stay held either way.
  void SetWaiting(bool waiting) noexcept;
  // Gives the bytes back.
  void Reset() noexcept;

private:
  TDecodeBudget *FBudget = nullptr;
  uint64_t FBytes = 0;
  bool FWaiting = false;
};

} // namespace lorvane
