#include "MadeFile.h"

#include <unistd.h>

namespace lorvane {

TMadeFile::~TMadeFile() {
  if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
}

TMadeFile &TMadeFile::operator=(TMadeFile &&other) noexcept {
  if (this != &other) {
    if (!FTempPath.empty()) ::unlink(FTempPath.c_str());
    FTempPath = std::move(other.FTempPath);
    other.FTempPath.clear();
  }
  return *this;
}

} // namespace lorvane
