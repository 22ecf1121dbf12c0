#pragma once
// Writing a whole file so that a failure never leaves a partial one behind.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane {

// Writes data to a new file in path's folder, then renames it over path. False, with
// path untouched and no temporary left, when any step fails.
bool WriteFileReplacing(const std::string &path, const std::vector<uint8_t> &data);

} // namespace lorvane
