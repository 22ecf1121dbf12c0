/*
 * Keeps a list of temporary files paired with their targets: Write adds to it, and Place or
 * Discard empties it, so a destructor that runs after Place finds nothing to remove.
 */
#include "StagedFiles.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "ReplaceFile.h"

namespace lorvane {

bool TStagedFiles::Write(const std::string &path, const std::vector<uint8_t> &data) {
  std::string temp;
  // Written before the list is searched, so a failure leaves an earlier write for the same path
  // staged.
  if (!WriteFileBeside(path, data, temp)) {
    FLastFailure = path;
    return false;
  }
  for (auto &file : FFiles)
    if (file.second == path) {
      ::unlink(file.first.c_str());
      file.first = std::move(temp);
      return true;
    }
  FFiles.emplace_back(std::move(temp), path);
  return true;
}

std::vector<std::string> TStagedFiles::Place() {
  std::vector<std::string> failed;
  for (const auto &[temp, target] : FFiles)
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
      ::unlink(temp.c_str());
      // One failed rename does not stop the others.
      failed.push_back(target);
    }
  FFiles.clear();
  return failed;
}

void TStagedFiles::Discard() noexcept {
  for (const auto &file : FFiles)
    ::unlink(file.first.c_str());
  FFiles.clear();
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

} // namespace lorvane
