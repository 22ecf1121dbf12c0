#pragma once
// Several scaled images of one picture from a single decode: each decoded row goes to every
// output as it arrives (the gallery page's thumbnail, high-density thumbnail and display image).
#include <string>
#include <vector>

#include "Bitmap24.h"
#include "Thumbnail.h"

namespace lorvane {

struct TImageRequest {
  TThumbnailOptions Options; // the box and the sharpening
  // False: a picture smaller than the box keeps its size instead of being enlarged to it.
  bool Enlarge = true;
};

struct TImageSetResult {
  bool Ok = false;
  std::vector<TBitmap24> Images; // one per request, in request order, each oriented as seen
  int ImageWidth = 0;            // the full picture as it is seen
  int ImageHeight = 0;
  int Orientation = 1;
};

// Each request is scaled as MakeThumbnail scales into its box. Never throws.
TImageSetResult MakeImageSet(const std::string &fileName, const std::vector<TImageRequest> &requests);

} // namespace lorvane
