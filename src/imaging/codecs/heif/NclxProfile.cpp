/*
 * Turns chromaticities into a serialised ICC profile through Little CMS, returning an empty vector
 * if any step fails.
 */
#include "NclxProfile.h"

#include <lcms2.h>

namespace lorvane {

std::vector<uint8_t> RgbProfileFor(const TChromaticities &c) {
  const cmsCIExyY white = {c.WhiteX, c.WhiteY, 1.0};
  const cmsCIExyYTRIPLE primaries = {
      {c.RedX, c.RedY, 1.0}, {c.GreenX, c.GreenY, 1.0}, {c.BlueX, c.BlueY, 1.0}};
  // The sRGB curve as IEC 61966-2-1 gives it: type 4 of the parametric curves.
  const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  std::vector<uint8_t> bytes;
  cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  if (!curve) return bytes;
  cmsToneCurve *curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  // One curve serves all three channels, so it is freed once; the profile keeps its own copy.
  cmsFreeToneCurve(curve);
  if (!profile) return bytes;
  cmsUInt32Number size = 0;
  // With a null buffer this call only reports the size needed.
  if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(size);
    // A failed write must not return partial bytes.
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  cmsCloseProfile(profile);
  return bytes;
}

} // namespace lorvane
