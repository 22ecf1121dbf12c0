/*
 * Gives the settings tests a folder of their own, a way to make file writes fail, and whole-file
 * reading and writing without any conversion of line ends. Both classes undo in the destructor
 * what the constructor set up, so the scope of the object decides how long the folder or the limit
 * lasts.
 */
#include "TestFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <csignal>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lorvane::test {

TTestFolder::TTestFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("lorvane-settings-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(random()));
    // Returns false if the folder already exists, in which case the next round draws another
    // number.
    if (fs::create_directory(candidate)) {
      FRoot = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TTestFolder::~TTestFolder() {
  std::error_code ec;
  // The overload with an error code doesn't throw on a failed removal; an exception leaving a
  // destructor would end the process.
  fs::remove_all(FRoot, ec);
}

std::vector<std::string> TTestFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FRoot)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TFileSizeLimit::TFileSizeLimit(size_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &FSaved);
  // Without this the process would be ended by SIGXFSZ instead of seeing the write fail.
  FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = FSaved;
  // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft one
  // again without special rights.
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit file size");
}

TFileSizeLimit::~TFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &FSaved);
  // Comes after the limit is lifted, so SIGXFSZ stays ignored as long as a write can still run
  // into it.
  std::signal(SIGXFSZ, FSavedHandler);
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace lorvane::test
