#include "BudgetedThumbnail.h"

#include "DecodeMemory.h"

namespace lorvane {

TThumbnailResult MakeThumbnailWithin(const std::string &sourcePath, const TThumbnailOptions &options,
                                     TDecodeBudget &budget) {
  const uint64_t need = EstimateDecodeMemory(TJpegInput::File(sourcePath));
  if (!budget.Acquire(need)) {
    TThumbnailResult result;
    result.FileName = sourcePath;
    result.TooLarge = true;
    return result;
  }
  TBudgetGrant grant(budget, need);
  return MakeThumbnail(sourcePath, options);
}

} // namespace lorvane
