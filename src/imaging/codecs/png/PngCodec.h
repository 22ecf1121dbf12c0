#pragma once
// The PNG entry of the codec table: libpng. Palette, grey and 16-bit pictures become 8-bit
// colour, transparency is composed over the matte, the iCCP profile is carried and the
// eXIf block's orientation applied. An animated PNG gives its default image.
#include "../Codec.h"

namespace lorvane {

extern const TCodec PngCodec;

} // namespace lorvane
