#pragma once
// The floor the thumbnail maker is measured against: libjpeg's own 1/1 decode of a file
// with the maker's options, every scanline read and dropped.
#include <string>

namespace lorvane::bench {

// False when libjpeg fails on the file.
bool PureDecode(const std::string &path);

} // namespace lorvane::bench
