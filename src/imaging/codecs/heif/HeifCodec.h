#pragma once
// The HEIF entry of the codec table (HEIC and AVIF): libheif with its HEVC and AV1
// decoders. The primary image with its transformations (rotation, mirroring, cropping)
// applied by libheif, so its informational EXIF orientation is not applied again; 10- and
// 12-bit pictures to 8 bits; transparency composed over the matte; the ICC profile
// carried, or one made from an nclx colour description with other primaries than sRGB's.
// The header comes from the file's boxes alone (HeifBoxes, HeifBounds): a file whose images
// would decode larger than they state is refused there, and the memory announced is what
// libheif will allocate. libheif reads the file through a reader only when the rows are
// asked for, never the whole file.
#include "../Codec.h"

namespace lorvane {

extern const TCodec HeifCodec;
extern const TCodec AvifCodec; // the same reader, for AV1 pictures

} // namespace lorvane
