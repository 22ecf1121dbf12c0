#pragma once
// The files of one run (images, copies, the record), written under temporary names beside
// the files they replace and put in place together at the end, so that a run that stops, is
// killed or meets a full disk leaves the earlier album as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvane {

class TStagedFiles {
public:
  TStagedFiles() = default;
  // Removes what was written and not put in place.
  ~TStagedFiles() { Discard(); }
  TStagedFiles(const TStagedFiles &) = delete;
  TStagedFiles &operator=(const TStagedFiles &) = delete;

  // Writes data under a temporary name beside path. False, with errno set and nothing left
  // behind, when it could not (also when a folder stands at path). A second write for the
  // same path replaces the first.
  bool Write(const std::string &path, const std::vector<uint8_t> &data);
  bool Write(const std::string &path, std::string_view bytes);
  // Takes a file written elsewhere under a temporary name beside path (a copy), to be put in
  // place with the others; a file staged before for the same path is removed.
  void Adopt(std::string tempPath, const std::string &path);
  // The path of the last write that failed.
  const std::string &LastFailure() const { return FLastFailure; }
  struct TFailure {
    std::string Target;
    int Error = 0; // errno of the rename
  };
  // Renames every file staged over its target, in the order staged; the targets that could not
  // be replaced (their temporary files removed).
  std::vector<TFailure> Place();
  // Removes every file written and not yet placed.
  void Discard() noexcept;

private:
  std::vector<std::pair<std::string, std::string>> FFiles; // temporary path, target
  std::string FLastFailure;
};

// The full disk and its kin: no later file of the run can be written either.
bool IsDiskFull(int error);

} // namespace lorvane
