#pragma once
// Turns and mirrors a bitmap from its stored orientation into the one it is seen in.
#include "Bitmap24.h"

namespace lorvane {

// The picture as an EXIF orientation (1..8) says it is meant to be seen; orientation 1 or
// any other value hands the bitmap back as it is. Orientations 5 to 8 swap the sides.
TBitmap24 OrientBitmap(TBitmap24 stored, int orientation);

} // namespace lorvane
