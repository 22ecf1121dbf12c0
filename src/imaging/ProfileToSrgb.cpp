/*
 * Converts bitmaps in place from an RGB profile to sRGB, with one Little CMS transform shared by
 * them all.
 */
#include "ProfileToSrgb.h"

#include <lcms2.h>

namespace lorvane {

bool ConvertToSrgb(const std::vector<uint8_t> &profile, std::vector<TBitmap24> &bitmaps) {
  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
  if (!in) return false;
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  // A profile of another colour space, such as grey or CMYK, gives no transform, so the function
  // fails before a pixel is touched.
  cmsHTRANSFORM transform =
      out && cmsGetColorSpace(in) == cmsSigRgbData
          ? cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_PERCEPTUAL, 0)
          : nullptr;
  // The finished transform does not need the profiles.
  cmsCloseProfile(in);
  if (out) cmsCloseProfile(out);
  if (!transform) return false;
  for (TBitmap24 &bitmap : bitmaps)
    for (int y = 0; y < bitmap.Height(); ++y)
      cmsDoTransform(transform, bitmap.Row(y), bitmap.Row(y), cmsUInt32Number(bitmap.Width()));
  cmsDeleteTransform(transform);
  return true;
}

} // namespace lorvane
