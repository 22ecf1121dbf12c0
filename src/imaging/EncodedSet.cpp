#include "EncodedSet.h"

#include <utility>

#include "Thumbnail.h"

namespace lorvane {

TEncodedSet MakeEncodedSet(TImageSource &source, const std::vector<TImageRequest> &requests, int quality,
                           const TEncodeIf &encodeIf, int decodeThreads) {
  TEncodedSet encoded;
  encoded.Set = MakeImageSet(source, requests, decodeThreads);
  TImageSetResult &set = encoded.Set;
  if (set.Ok && set.Images.size() == requests.size() && !set.Images.empty() && (!encodeIf || encodeIf(set))) {
    encoded.Files.push_back(
        EncodeImage(requests[0].Format, set.Images[0], quality, set.IccProfile, requests[0].Effort));
    // Each further image goes as soon as it is encoded: a large display image's pixels are
    // never held beside its whole file and the next image's encoder.
    for (size_t i = 1; i < set.Images.size(); ++i)
      encoded.Files.push_back(EncodeImage(requests[i].Format, std::move(set.Images[i]), quality,
                                          set.IccProfile, requests[i].Effort));
  }
  if (set.Images.size() > 1) set.Images.resize(1);
  return encoded;
}

uint64_t EncodedSetBytes(const TEncodedSet &encoded) {
  uint64_t bytes = encoded.Set.IccProfile.capacity();
  for (const TBitmap24 &image : encoded.Set.Images)
    bytes += uint64_t(image.Stride()) * uint64_t(image.Height());
  for (const std::vector<uint8_t> &file : encoded.Files)
    bytes += file.capacity();
  return bytes;
}

} // namespace lorvane
