#include "StagedFiles.h"

#include <cerrno>
#include <unistd.h>

#include "ReplaceFile.h"

namespace lorvane {

bool TStagedFiles::Write(const std::string &path, const std::vector<uint8_t> &data) {
  return Write(path, std::string_view(reinterpret_cast<const char *>(data.data()), data.size()));
}

bool TStagedFiles::Write(const std::string &path, std::string_view bytes) {
  std::string temp;
  if (!WriteFileBeside(path, bytes, temp)) {
    FLastFailure = path;
    return false;
  }
  Adopt(std::move(temp), path);
  return true;
}

void TStagedFiles::Adopt(std::string tempPath, const std::string &path) {
  for (auto &file : FFiles)
    if (file.second == path) {
      ::unlink(file.first.c_str());
      file.first = std::move(tempPath);
      return;
    }
  FFiles.emplace_back(std::move(tempPath), path);
}

std::vector<TStagedFiles::TFailure> TStagedFiles::Place() {
  std::vector<TFailure> failed;
  for (const auto &[temp, target] : FFiles)
    if (!PlaceFile(temp, target)) failed.push_back({target, errno});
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
