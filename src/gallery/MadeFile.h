#pragma once
// A file made under a temporary name beside the place it goes (a clip's web version), which
// the run takes into its staged files; removed with this unless taken.
#include <string>

namespace lorvane {

class TMadeFile {
public:
  TMadeFile() = default;
  explicit TMadeFile(std::string tempPath) : FTempPath(std::move(tempPath)) {}
  ~TMadeFile();
  TMadeFile(TMadeFile &&other) noexcept : FTempPath(std::move(other.FTempPath)) { other.FTempPath.clear(); }
  TMadeFile &operator=(TMadeFile &&other) noexcept;
  TMadeFile(const TMadeFile &) = delete;
  TMadeFile &operator=(const TMadeFile &) = delete;

  bool Empty() const { return FTempPath.empty(); }
  // The temporary file's path, now the taker's to place or remove.
  std::string Release() {
    std::string path = std::move(FTempPath);
    FTempPath.clear();
    return path;
  }

private:
  std::string FTempPath;
};

} // namespace lorvane
