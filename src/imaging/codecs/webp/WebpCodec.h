#pragma once
// The WebP entry of the codec table: libwebp, with its scaled decode at 1/2, 1/4 and 1/8
// for still pictures, transparency composed over the matte, the ICCP profile carried and
// the EXIF orientation applied. An animation gives its first frame.
#include "../Codec.h"

namespace lorvane {

extern const TCodec WebpCodec;

} // namespace lorvane
