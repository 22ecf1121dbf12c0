#pragma once
// Where a clip's bytes are: a whole file, a range of one (the MP4 a Motion Photo carries
// after its still), or bytes in memory.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lorvane {

struct TClipInput {
  std::string Path;    // empty for bytes in memory
  uint64_t Offset = 0; // where the clip starts in the file
  uint64_t Length = 0; // its bytes from Offset; 0 for the rest of the file
  const uint8_t *Data = nullptr;
  size_t Size = 0;

  static TClipInput File(const std::string &path) { return {path, 0, 0, nullptr, 0}; }
  static TClipInput Range(const std::string &path, uint64_t offset, uint64_t length) {
    return {path, offset, length, nullptr, 0};
  }
  static TClipInput Memory(const uint8_t *data, size_t size) { return {std::string(), 0, 0, data, size}; }
};

} // namespace lorvane
