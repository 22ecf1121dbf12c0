#pragma once
// An ICC profile for an nclx colour description: its primaries and white point with the
// sRGB tone curve.
#include <cstdint>
#include <vector>

namespace lorvane {

struct TChromaticities {
  float RedX, RedY, GreenX, GreenY, BlueX, BlueY, WhiteX, WhiteY;
};

// Empty when Little CMS cannot make one of them.
std::vector<uint8_t> RgbProfileFor(const TChromaticities &c);

// The chromaticities of colour primaries by their code (ISO/IEC 23091-2, as nclx gives
// them); false for a code without any (0, 2 unspecified, the reserved ones).
bool ChromaticitiesOf(int primaries, TChromaticities &c);

} // namespace lorvane
