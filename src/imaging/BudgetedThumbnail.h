#pragma once
// Making a thumbnail within the run's decode budget.
#include <functional>
#include <string>

#include "DecodeBudget.h"
#include "EncodedSet.h"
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
// MakeEncodedSet within the budget: the decode, the images and their encoding hold at once
// the most they can take together, and what the set keeps (the first image, the profile and
// the files) stays held in the result's Hold until it is dropped. outcome: Held when made
// (the set may still have failed), TooLarge as MakeImageSetWithin, Deferred (nothing made)
// as TDecodeBudget::AcquireInTurn with first, when first is given.
TEncodedSet MakeEncodedSetWithin(const std::string &sourcePath, const std::vector<TImageRequest> &requests,
                                 int quality, const TEncodeIf &encodeIf, TDecodeBudget &budget,
                                 TAcquired &outcome, const std::function<bool()> &first = {},
                                 int decodeThreads = 1);
// Opens a source, or says why it cannot.
using TOpenSource = std::function<std::unique_ptr<TImageSource>(TReadRefusal &why)>;
// The same for the source open gives; alsoNeed more bytes are held with the set's, for
// alsoWithin, which runs after the set is made (when it was) within the same hold: a clip's
// web version after its poster's images.
TEncodedSet MakeEncodedSetWithin(const TOpenSource &open, const std::vector<TImageRequest> &requests,
                                 int quality, const TEncodeIf &encodeIf, TDecodeBudget &budget,
                                 TAcquired &outcome, const std::function<bool()> &first, int decodeThreads,
                                 uint64_t alsoNeed, const std::function<void()> &alsoWithin);
// The bytes MakeEncodedSetWithin holds for a picture with that header: the decode's, the
// profile's, and the most of the images' scaling and their encoding, which come one after
// the other.
uint64_t EncodedSetNeed(const TImageHeader &header, const std::vector<TImageRequest> &requests);
// Between pictures a thread keeps its decoder's memory for the next one and holds that
// much of the budget. This gives both back: a worker calls it before it waits and when it
// ends, a run at its end on the thread that called it.
void ReleaseKeptDecodeMemory(TDecodeBudget &budget);

} // namespace lorvane
