/*
 * Makes and recognises temporary names whose last digits are computed from the ones before.
 * CreateTempBeside builds such a name from RandomDigits and CheckDigits, and IsLorvaneTempName
 * recomputes the check, so a name is known by itself and no list of files is kept. Changing the
 * marker, the lengths or the hash leaves files under the old form unrecognised.
 */
#include "TempFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {

namespace {

constexpr std::string_view kMarker = ".lorvane-";
constexpr size_t kRandomDigits = 12;
constexpr size_t kCheckDigits = 4;
constexpr char kHex[] = "0123456789abcdef";

// Twelve digits that differ between threads, processes and calls.
std::string RandomDigits(unsigned attempt) {
  static std::atomic<uint64_t> counter{0};
  uint64_t mix = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  // The shared counter separates threads and calls that read the same clock value; the process id
  // separates processes.
  mix ^= (uint64_t(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull) ^ attempt;
  mix ^= mix >> 29;
  mix *= 0xBF58476D1CE4E5B9ull;
  mix ^= mix >> 32;
  std::string out;
  for (size_t i = 0; i < kRandomDigits; ++i, mix >>= 4)
    out += kHex[mix & 15];
  return out;
}

// Four digits from the twelve (FNV-1a over a key of our own and the digits).
std::string CheckDigits(std::string_view digits) {
  uint32_t hash = 2166136261u;
  for (char c : std::string_view("lorvane temporary file"))
    hash = (hash ^ uint8_t(c)) * 16777619u;
  for (char c : digits)
    hash = (hash ^ uint8_t(c)) * 16777619u;
  // Only the low 16 bits become digits, so the upper half is folded into them first.
  hash ^= hash >> 16;
  std::string out;
  // The lowest four bits come first: a hash ending in 1a2b gives "b2a1".
  for (size_t i = 0; i < kCheckDigits; ++i, hash >>= 4)
    out += kHex[hash & 15];
  return out;
}

bool IsLowerHex(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

} // namespace

int CreateTempBeside(const std::string &path, std::string &tempPath) {
  const auto slash = path.find_last_of('/');
  // "out/a.jpg" gives "out/"; a bare "a.jpg" gives an empty folder, meaning the current one.
  // Staying in the target's folder lets a later rename replace it within one file system.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string digits = RandomDigits(attempt);
    tempPath = folder + std::string(kMarker) + digits + CheckDigits(digits);
    // O_EXCL: a link (even a dangling one) in the way fails instead of being followed.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a taken name is worth another try; an error such as a missing folder would repeat, so
    // it is returned at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool IsLorvaneTempName(const std::string &name) {
  const std::string_view view(name);
  // The length test, 9 + 12 + 4 = 25, comes first so that the cuts below stay within the name.
  if (view.size() != kMarker.size() + kRandomDigits + kCheckDigits ||
      view.substr(0, kMarker.size()) != kMarker)
    return false;
  const std::string_view digits = view.substr(kMarker.size(), kRandomDigits);
  const std::string_view check = view.substr(kMarker.size() + kRandomDigits);
  return IsLowerHex(digits) && check == CheckDigits(digits);
}

// Nothing here tells a leftover from a file still being written, so it belongs at a time when no
// writer is at work in the folder.
void RemoveLorvaneTempFiles(const std::string &folder) {
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsLorvaneTempName(name)) continue;
    struct stat st;
    // Looking up the name through the open folder keeps to that folder even if its path changes
    // meanwhile; a link bearing such a name is not a regular file and stays.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dirFd, name.c_str(), 0);
  }
  ::closedir(dir);
}

} // namespace lorvane
