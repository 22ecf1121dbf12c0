#pragma once
// When a photo was taken, as its camera wrote it.
#include <string>

namespace lorvane {

// EXIF DateTimeOriginal of the JPEG file at path ("2024:05:03 14:22:10"), printable ASCII
// only; empty when the file has none or cannot be read.
std::string ReadExifDateTaken(const std::string &path);

} // namespace lorvane
