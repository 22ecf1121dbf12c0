#pragma once
// Several scaled images of one picture from a single decode: each decoded row goes to every
// output as it arrives (the gallery page's thumbnail, high-density thumbnail and display image).
#include <string>
#include <vector>

#include "Bitmap24.h"
#include "ImageSource.h"
#include "Thumbnail.h"

namespace lorvane {

struct TImageRequest {
  TThumbnailOptions Options; // the box, the sharpening and an exact decode
  // False: a picture smaller than the box keeps its size instead of being enlarged to it.
  bool Enlarge = true;
};

struct TImageSetResult {
  bool Ok = false;
  std::vector<TBitmap24> Images; // one per request, in request order, each oriented as seen
  int ImageWidth = 0;            // the full picture as it is seen
  int ImageHeight = 0;
  int Orientation = 1;
  // The source's colour profile, to be carried by every image; empty for none.
  std::vector<uint8_t> IccProfile;
  std::string DateTaken; // as in the header; empty when absent
};

// The size of a request's image as it is seen, for a picture seen as seenWidth x seenHeight.
TSize ImageRequestSize(int seenWidth, int seenHeight, const TImageRequest &request);

// The scale the set decodes at: the finest any of its requests needs on its own.
int ImageSetDecodeScale(const TImageHeader &header, const std::vector<TImageRequest> &requests);

// The bytes the set's images take at most beyond the decode: each image and its turned copy.
uint64_t ImageSetOutputBytes(const TImageHeader &header, const std::vector<TImageRequest> &requests);

// The bytes the set's images take at most while they are encoded in request order as
// MakeEncodedSet does it: every image, the encoder's memory for each file and the files made
// (the first image, kept, briefly holds its file twice). Beside these, the decode's and the
// profile's bytes.
uint64_t ImageSetEncodeBytes(const TImageHeader &header, const std::vector<TImageRequest> &requests);

// The profile the set's images carry: the source's when it is a small RGB one, else none.
size_t ImageSetCarriedProfileBytes(const TImageHeader &header);

// The bytes the picture's colour profile takes while the set is made: the header's copy, and
// the result's when it is carried, or what Little CMS holds to convert through it.
uint64_t ImageSetProfileBytes(const TImageHeader &header);

// Each request is scaled as MakeThumbnail scales into its box. Never throws.
TImageSetResult MakeImageSet(TImageSource &source, const std::vector<TImageRequest> &requests);

} // namespace lorvane
