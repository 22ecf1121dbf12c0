#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards.
#include <string>
#include <sys/resource.h>
#include <string_view>
#include <vector>

namespace lorvane::test {

class TTestFolder {
public:
  TTestFolder();
  ~TTestFolder();
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;
  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& name) const { return FRoot + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

private:
  std::string FRoot;
};

// While it lives, no file of this process may grow beyond `bytes`: a write past it fails
// as it would on a full medium.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(size_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FSaved;
  void (*FSavedHandler)(int);
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

} // namespace lorvane::test
