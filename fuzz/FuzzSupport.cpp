/*
 * Gives a fuzz process its scratch folder and files, and turns a broken property into an abort.
 * The first call that needs the folder makes it and registers its removal at exit; later calls get
 * the same path.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lorvane::fuzz {

namespace {

void RemoveScratch() {
  std::error_code ec;
  fs::remove_all(ScratchFolder(), ec);
}

std::string MakeScratch() {
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path folder = base / ("lorvane-fuzz-" + std::to_string(::getpid()));
  // A process id can come round again, so what an earlier process of the same id left is cleared
  // first.
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  return folder.string();
}

} // namespace

const std::string &ScratchFolder() {
  // Never destroyed, so it is still there when the removal registered below runs at exit.
  static const std::string &folder = *new std::string([] {
    std::string made = MakeScratch();
    std::atexit(RemoveScratch);
    return made;
  }());
  return folder;
}

std::string WriteScratchFile(const std::string &name, std::string_view bytes) {
  std::string path = ScratchFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so that a failed flush shows in the stream's state too.
  out.close();
  Check(static_cast<bool>(out), "scratch file written");
  return path;
}

std::string ReadFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(bool condition, const char *what) {
  if (condition) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  // abort runs no exit handlers, so the scratch folder stays behind.
  std::abort();
}

} // namespace lorvane::fuzz
