#pragma once
// Ink pictures (CMYK, YCCK) with an embedded CMYK profile, converted to sRGB through that
// profile by Little CMS with the perceptual intent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lorvane {

class TCmykTransform {
public:
  // A transform from profile to sRGB, blue-green-red rows out. inverted: the samples are
  // stored inverted (0 is full ink), as Adobe applications write them. Null when the
  // profile is no readable CMYK profile.
  static std::unique_ptr<TCmykTransform> Create(const std::vector<uint8_t> &profile, bool inverted);
  ~TCmykTransform();
  TCmykTransform(const TCmykTransform &) = delete;
  TCmykTransform &operator=(const TCmykTransform &) = delete;

  // Converts width pixels of four bytes into three bytes each (blue, green, red).
  void Run(const uint8_t *cmyk, uint8_t *bgr, size_t width) const noexcept;

private:
  explicit TCmykTransform(void *transform) : FTransform(transform) {}
  void *FTransform; // cmsHTRANSFORM
};

// True when the ICC profile's data colour space is CMYK.
bool IsCmykProfile(const std::vector<uint8_t> &profile);
// True when the ICC profile's data colour space is RGB: such a profile may go with a thumbnail.
bool IsRgbProfile(const std::vector<uint8_t> &profile);

} // namespace lorvane
