#pragma once
// The JPEG entry of the codec table: libjpeg(-turbo), with reduced-size decoding at 1/2,
// 1/4 and 1/8 and ink pictures converted through their own profile.
#include "../Codec.h"

namespace lorvane {

extern const TCodec JpegCodec;

} // namespace lorvane
