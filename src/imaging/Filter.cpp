/*
 * Resizes the destination bitmap to the source's dimensions; no pixels are copied.
 */
#include "Filter.h"

namespace lorvane {

void PrepareFilterBitmaps(const TBitmap24 &source, TBitmap24 &dest) {
  dest.Resize(source.Width(), source.Height());
}

} // namespace lorvane
