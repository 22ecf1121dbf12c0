#include "ClipNames.h"

#include <cctype>

namespace lorvane {

namespace {

constexpr const char *ClipExtensions[] = {".mp4", ".mov", ".m4v", ".3gp", ".webm", ".mkv", ".avi"};

bool EndsWithNoCase(const std::string &name, const std::string &ending) {
  if (name.size() <= ending.size()) return false; // a bare ".mp4" is a hidden file, no clip
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - ending.size() + i])) != ending[i])
      return false;
  return true;
}

} // namespace

bool IsClipName(const std::string &name) {
  for (const char *extension : ClipExtensions)
    if (EndsWithNoCase(name, extension)) return true;
  return false;
}

bool IsMotionClipName(const std::string &name) { return EndsWithNoCase(name, ".mov"); }

std::string ClipNamePatterns() {
  std::string patterns;
  for (const char *extension : ClipExtensions)
    patterns += (patterns.empty() ? "*" : ", *") + std::string(extension);
  return patterns;
}

} // namespace lorvane
