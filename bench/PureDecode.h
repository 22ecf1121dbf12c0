#pragma once
// The floor the thumbnail maker is measured against: libjpeg's own 1/1 decode of a file
// with the maker's options, every scanline read and dropped.
#include <string>

namespace lorvane::bench {

// False when libjpeg fails on the file. With readOrientation, libjpeg also keeps the APP1
// blocks and the EXIF orientation is read from them, as the thumbnail maker does.
// scaleDenom 2, 4 or 8 decodes at that reduced scale instead; scaleNum / 8 (1 to 8, with
// scaleDenom 8) at libjpeg-turbo's eighths.
bool PureDecode(const std::string &path, bool readOrientation = false, int scaleDenom = 1, int scaleNum = 1);

} // namespace lorvane::bench
