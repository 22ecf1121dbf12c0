/*
 * Tries three places in order and returns the first that holds a regular file.
 */
#include "DocumentPlace.h"

#include <filesystem>
#include <system_error>

#include "ExecutablePath.h"

namespace lorvane {

std::string DocumentPathFor(const std::string &executablePath, const std::string &name) {
  const std::string folder = FolderOf(executablePath);
  const std::string beside = folder + "/" + name;
  for (const std::string &candidate :
       {beside, folder + "/" LORVANE_DOC_FROM_BIN "/" + name, std::string(LORVANE_DOC_DIR "/") + name}) {
    // With ec a failed lookup throws nothing and just moves on to the next candidate. Normalizing
    // turns "/a/bin/../doc/x" into "/a/doc/x".
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec))
      return std::filesystem::path(candidate).lexically_normal().string();
  }
  return beside;
}

std::string DocumentPath(const std::string &name) { return DocumentPathFor(ExecutablePath(), name); }

} // namespace lorvane
