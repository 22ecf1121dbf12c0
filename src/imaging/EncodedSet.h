#pragma once
// A picture's image set encoded as the files a run writes (each in its request's format), each
// image's pixels freed as soon as its file is made.
#include <cstdint>
#include <functional>
#include <vector>

#include "BudgetHold.h"
#include "ImageSet.h"

namespace lorvane {

struct TEncodedSet {
  // Images: the first (the thumbnail, which is shown) is kept; the others are freed.
  TImageSetResult Set;
  // One file a request, in request order; none when the images were not encoded.
  std::vector<std::vector<uint8_t>> Files;
  // Made within a budget: the bytes of what is kept (the first image, the profile, the files)
  // until they are dropped, when the files have been written.
  TBudgetHold Hold;
};

// Whether a set's images are encoded: a picture not larger than the box is not.
using TEncodeIf = std::function<bool(const TImageSetResult &)>;

// MakeImageSet, then each image encoded in its request's format at the look of JPEG's quality,
// carrying the set's profile, in request order when the set was made and encodeIf (when
// given) agrees.
TEncodedSet MakeEncodedSet(TImageSource &source, const std::vector<TImageRequest> &requests, int quality,
                           const TEncodeIf &encodeIf = {}, int decodeThreads = 1);
// The bytes what the set keeps takes: the first image, the profile and the files.
uint64_t EncodedSetBytes(const TEncodedSet &encoded);

} // namespace lorvane
