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

bool ChromaticitiesOf(int primaries, TChromaticities &c) {
  // Red, green, blue, white.
  static const struct {
    int Code;
    TChromaticities Value;
  } table[] = {
      {1, {0.640f, 0.330f, 0.300f, 0.600f, 0.150f, 0.060f, 0.3127f, 0.3290f}},  // BT.709
      {4, {0.670f, 0.330f, 0.210f, 0.710f, 0.140f, 0.080f, 0.310f, 0.316f}},    // BT.470 M
      {5, {0.640f, 0.330f, 0.290f, 0.600f, 0.150f, 0.060f, 0.3127f, 0.3290f}},  // BT.470 B, G
      {6, {0.630f, 0.340f, 0.310f, 0.595f, 0.155f, 0.070f, 0.3127f, 0.3290f}},  // SMPTE 170M
      {7, {0.630f, 0.340f, 0.310f, 0.595f, 0.155f, 0.070f, 0.3127f, 0.3290f}},  // SMPTE 240M
      {8, {0.681f, 0.319f, 0.243f, 0.692f, 0.145f, 0.049f, 0.310f, 0.316f}},    // film
      {9, {0.708f, 0.292f, 0.170f, 0.797f, 0.131f, 0.046f, 0.3127f, 0.3290f}},  // BT.2020
      {10, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.333333f, 0.333333f}},         // SMPTE ST 428 (XYZ)
      {11, {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.314f, 0.351f}},   // DCI P3
      {12, {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.3127f, 0.3290f}}, // Display P3
      {22, {0.630f, 0.340f, 0.295f, 0.605f, 0.155f, 0.077f, 0.3127f, 0.3290f}}, // EBU 3213
  };
  for (const auto &entry : table)
    if (entry.Code == primaries) {
      c = entry.Value;
      return true;
    }
  return false;
}

} // namespace lorvane
