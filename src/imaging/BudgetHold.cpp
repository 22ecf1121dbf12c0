/*
 * Moves a share of a budget between holders and gives it back once, a null FBudget marking a hold
 * with nothing to return.
 */
#include "BudgetHold.h"

#include <utility>

namespace lorvane {

TBudgetHold &TBudgetHold::operator=(TBudgetHold &&other) noexcept {
  if (this != &other) {
    Reset();
    FBudget = std::exchange(other.FBudget, nullptr);
    FBytes = std::exchange(other.FBytes, 0);
    FWaiting = std::exchange(other.FWaiting, false);
  }
  return *this;
}

void TBudgetHold::SetWaiting(bool waiting) noexcept {
  if (!FBudget || waiting == FWaiting) return;
  FWaiting = waiting;
  if (waiting)
    FBudget->MarkWaiting(FBytes);
  else
    FBudget->UnmarkWaiting(FBytes);
}

void TBudgetHold::Reset() noexcept {
  if (!FBudget) return;
  // Unmarked first, while FBudget and FBytes still name what was marked.
  SetWaiting(false);
  FBudget->Release(FBytes);
  FBudget = nullptr;
  FBytes = 0;
}

} // namespace lorvane
