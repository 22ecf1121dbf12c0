#pragma once
// The HEIF entry of the codec table (HEIC and AVIF): libheif with its HEVC and AV1
// decoders. The primary image with its transformations (rotation, mirroring, cropping)
// applied by libheif, so its informational EXIF orientation is not applied again; 10- and
// 12-bit pictures to 8 bits; transparency composed over the matte; the ICC profile
// carried, or one made from an nclx colour description with other primaries than sRGB's.
#include "../Codec.h"

namespace lorvane {

extern const TCodec HeifCodec;
extern const TCodec AvifCodec; // the same reader, for AV1 pictures

// How many threads one HEIF decode may use for the tiles of a grid image: the run sets its
// job count, and a decode takes that share of it which the decodes running at the same
// time leave (one thread at least), so the run never has more busy threads than jobs.
void SetHeifDecodeThreads(int jobs);

} // namespace lorvane
