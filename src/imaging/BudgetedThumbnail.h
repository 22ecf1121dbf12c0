#pragma once
// Making a thumbnail within the run's decode budget.
#include <string>

#include "DecodeBudget.h"
#include "ImageSet.h"
#include "Thumbnail.h"

namespace lorvane {

// MakeThumbnail, holding the decode memory the source's header asks for while it runs;
// waits for it when other workers hold too much. A source that needs more than the whole
// budget is not decoded: the result fails with TooLarge set.
TThumbnailResult MakeThumbnailWithin(const std::string &sourcePath, const TThumbnailOptions &options,
                                     TDecodeBudget &budget);
// MakeImageSet within the budget, as MakeThumbnailWithin; TooLarge: not made.
TImageSetResult MakeImageSetWithin(const std::string &sourcePath, const std::vector<TImageRequest> &requests,
                                   TDecodeBudget &budget, bool &tooLarge);
// Between pictures a thread keeps its decoder's memory for the next one and holds that
// much of the budget. This gives both back: a worker calls it before it waits and when it
// ends, a run at its end on the thread that called it.
void ReleaseKeptDecodeMemory(TDecodeBudget &budget);

} // namespace lorvane
