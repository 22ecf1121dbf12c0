#pragma once
// Writing a whole file so that a failure never leaves a partial one behind.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane {

// Writes data to a new file in path's folder, then renames it over path. False, with
// path untouched and no temporary left, when any step fails.
bool WriteFileReplacing(const std::string &path, const std::vector<uint8_t> &data);

// Writes data to a new temporary file in path's folder and leaves it there for the caller to
// rename over path (or remove). False, with errno set and no temporary left, when any step
// fails, also when a folder stands at path (EISDIR): no rename could replace it.
bool WriteFileBeside(const std::string &path, const std::vector<uint8_t> &data, std::string &tempPath);

} // namespace lorvane
