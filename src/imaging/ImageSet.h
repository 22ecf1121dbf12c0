#pragma once
// Several scaled images of one picture from a single decode: each decoded row goes to every
// output as it arrives (the gallery page's thumbnail, high-density thumbnail and display image).
#include <string>
#include <vector>

#include "Bitmap24.h"
#include "ImageFormat.h"
#include "ImageSource.h"
#include "Thumbnail.h"

namespace lorvane {

struct TImageRequest {
  TThumbnailOptions Options; // the box, the sharpening and an exact decode
  // False: a picture smaller than the box keeps its size instead of being enlarged to it.
  bool Enlarge = true;
  // A reduced decode keeps at least this many decoded pixels per pixel of the image on both
  // sides: ThumbnailDecodeRatio for a thumbnail, 1 for an image near the picture's own size
  // (the display image), which the decode then only has to cover: it is never enlarged from
  // a reduced decode, and the scaled inverse DCT keeps the picture's look at that size.
  int DecodeRatio = ThumbnailDecodeRatio;
  // A decoded picture larger than the image by at most this many percent on both sides is
  // taken at its own size, not scaled down to the image's: for the display image, which a
  // resample by a few pixels would only soften, at the cost of a pass over every pixel. So
  // the image may exceed its box by that much. 0: always the box's size.
  int KeepDecodedPercent = 0;
  // The format the image is encoded in (MakeEncodedSet), and how hard its encoder works.
  TImageFormat Format = TImageFormat::Jpeg;
  TEncodeEffort Effort = TEncodeEffort::Full;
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
  TCameraFacts Camera;   // as in the header
  std::string Caption;   // as in the header
  // Not made: why, when the source was at fault (None when a sink or the memory stopped it).
  TReadRefusal Refusal;
};

// The size of a request's image as it is seen, for a picture seen as seenWidth x seenHeight:
// the box's fit, which an image that keeps its decoded size may exceed (ImageSetImageSize).
TSize ImageRequestSize(int seenWidth, int seenHeight, const TImageRequest &request);
// The same for a picture decoded to decoded (as seen): the decoded size itself when the
// request keeps it, else the box's fit.
TSize ImageRequestSize(TSize seen, TSize decoded, const TImageRequest &request);

// The scale the set decodes at: the finest any of its requests needs on its own (1 for an
// exact one, else the coarsest that keeps its DecodeRatio).
int ImageSetDecodeScale(const TImageHeader &header, const std::vector<TImageRequest> &requests);

// The size (as seen) of the set's image for requests[index], at the scale the set decodes at.
TSize ImageSetImageSize(const TImageHeader &header, const std::vector<TImageRequest> &requests, size_t index);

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

// Each request is scaled as MakeThumbnail scales into its box; the decode may use
// decodeThreads threads. Never throws. A set not made carries the source's refusal.
TImageSetResult MakeImageSet(TImageSource &source, const std::vector<TImageRequest> &requests,
                             int decodeThreads = 1);

} // namespace lorvane
