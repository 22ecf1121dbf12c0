#include "FuzzSupport.h"

#include <cstdint>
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

bool IsOneLine(std::string_view text, size_t maxBytes) {
  if (text.size() > maxBytes || (!text.empty() && (text.front() == ' ' || text.back() == ' '))) return false;
  for (size_t at = 0; at < text.size();) {
    const unsigned char lead = text[at];
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F || (lead == ' ' && text[at + 1] == ' ')) return false;
      ++at;
      continue;
    }
    const size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (more == 0 || lead > 0xF4 || at + more >= text.size()) return false;
    uint32_t c = lead & (0x3F >> more);
    for (size_t i = 1; i <= more; ++i) {
      const unsigned char next = text[at + i];
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    static constexpr uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0x80 && c <= 0x9F))
      return false;
    at += more + 1;
  }
  return true;
}

} // namespace lorvane::fuzz
