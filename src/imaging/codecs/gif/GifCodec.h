#pragma once
// The GIF entry of the codec table: giflib. The first frame on the canvas makes the images,
// its transparent colour composed over the matte; browsers show the file itself, animated.
#include "../Codec.h"

namespace lorvane {

extern const TCodec GifCodec;

} // namespace lorvane
