#include "OrientBitmap.h"

#include <cstring>

#include "ExifOrientation.h"

namespace lorvane {

TBitmap24 OrientBitmap(TBitmap24 stored, int orientation) {
  if (orientation < 2 || orientation > 8 || stored.Empty()) return stored;
  const int w = stored.Width();
  const int h = stored.Height();
  const bool swap = SwapsSides(orientation);
  TBitmap24 seen(swap ? h : w, swap ? w : h);
  // Each seen pixel (x, y) comes from one stored pixel (sx, sy): the source walks from
  // (sx0, sy0) by (dxx, dxy) along a seen row and by (dyx, dyy) from one seen row to the next.
  int sx0 = 0, sy0 = 0, dxx = 1, dxy = 0, dyx = 0, dyy = 1;
  switch (orientation) {
  case 2: // mirrored left to right
    sx0 = w - 1, dxx = -1;
    break;
  case 3: // turned half round
    sx0 = w - 1, sy0 = h - 1, dxx = -1, dyy = -1;
    break;
  case 4: // mirrored top to bottom
    sy0 = h - 1, dyy = -1;
    break;
  case 5: // transposed: seen (x, y) is stored (y, x)
    dxx = 0, dxy = 1, dyx = 1, dyy = 0;
    break;
  case 6: // a quarter clockwise: seen (x, y) is stored (y, h - 1 - x)
    sy0 = h - 1, dxx = 0, dxy = -1, dyx = 1, dyy = 0;
    break;
  case 7: // transverse: seen (x, y) is stored (w - 1 - y, h - 1 - x)
    sx0 = w - 1, sy0 = h - 1, dxx = 0, dxy = -1, dyx = -1, dyy = 0;
    break;
  case 8: // a quarter anticlockwise: seen (x, y) is stored (w - 1 - y, x)
    sx0 = w - 1, dxx = 0, dxy = 1, dyx = -1, dyy = 0;
    break;
  }
  for (int y = 0; y < seen.Height(); ++y) {
    uint8_t *out = seen.Row(y);
    int sx = sx0 + y * dyx;
    int sy = sy0 + y * dyy;
    for (int x = 0; x < seen.Width(); ++x, out += 3, sx += dxx, sy += dxy)
      std::memcpy(out, stored.Row(sy) + size_t(sx) * 3, 3);
  }
  return seen;
}

} // namespace lorvane
