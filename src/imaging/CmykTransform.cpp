#include "CmykTransform.h"

#include <cstring>

#include <lcms2.h>

namespace lorvane {

namespace {

// The data colour space sits at bytes 16..19 of the profile header.
bool ColourSpaceIs(const std::vector<uint8_t> &profile, const char (&space)[5]) {
  return profile.size() >= 128 && std::memcmp(profile.data() + 16, space, 4) == 0;
}

// Owns a profile handle, closed on every path.
struct TProfile {
  cmsHPROFILE Handle;
  ~TProfile() {
    if (Handle) cmsCloseProfile(Handle);
  }
};

} // namespace

bool IsCmykProfile(const std::vector<uint8_t> &profile) { return ColourSpaceIs(profile, "CMYK"); }
bool IsRgbProfile(const std::vector<uint8_t> &profile) { return ColourSpaceIs(profile, "RGB "); }

std::unique_ptr<TCmykTransform> TCmykTransform::Create(const std::vector<uint8_t> &profile, bool inverted) {
  if (!IsCmykProfile(profile)) return nullptr;
  const TProfile in{cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()))};
  if (!in.Handle || cmsGetColorSpace(in.Handle) != cmsSigCmykData) return nullptr;
  const TProfile out{cmsCreate_sRGBProfile()};
  if (!out.Handle) return nullptr;
  // TYPE_CMYK_8 counts ink up from 0; the _REV form reads inverted samples.
  cmsHTRANSFORM transform = cmsCreateTransform(in.Handle, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                                               out.Handle, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
  if (!transform) return nullptr;
  return std::unique_ptr<TCmykTransform>(new TCmykTransform(transform));
}

TCmykTransform::~TCmykTransform() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(FTransform)); }

void TCmykTransform::Run(const uint8_t *cmyk, uint8_t *bgr, size_t width) const noexcept {
  cmsDoTransform(static_cast<cmsHTRANSFORM>(FTransform), cmyk, bgr, cmsUInt32Number(width));
}

} // namespace lorvane
