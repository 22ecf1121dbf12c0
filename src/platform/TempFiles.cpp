#include "TempFiles.h"

#include <atomic>
#include <cctype>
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

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six characters that differ between threads, processes and calls.
std::string Suffix(unsigned attempt) {
  static std::atomic<uint64_t> counter{0};
  uint64_t mix = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  mix ^= (uint64_t(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull) ^ attempt;
  std::string out;
  for (int i = 0; i < 6; ++i) {
    out += kAlphabet[mix % 62];
    mix /= 62;
  }
  return out;
}

} // namespace

int CreateTempBeside(const std::string &path, std::string &tempPath) {
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "." + name + ".lorvane-" + Suffix(attempt);
    // O_EXCL: a link (even a dangling one) in the way fails instead of being followed.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

namespace {

// ".NAME" + tag + six letters or digits.
bool IsTaggedHidden(std::string_view name, std::string_view tag) {
  const size_t tail = tag.size() + 6;
  if (name.size() < tail + 2 || name[0] != '.') return false;
  const std::string_view end = name.substr(name.size() - tail);
  if (end.substr(0, tag.size()) != tag) return false;
  for (char c : end.substr(tag.size()))
    if (!std::isalnum((unsigned char)c)) return false;
  return true;
}

// Takes "." + digits off the end; false when the name does not end so.
bool TakeNumber(std::string_view &name) {
  size_t i = name.size();
  while (i > 0 && std::isdigit((unsigned char)name[i - 1]))
    --i;
  if (i == name.size() || i == 0 || name[i - 1] != '.') return false;
  name = name.substr(0, i - 1);
  return true;
}

bool EndsWithNoCase(std::string_view name, std::string_view end) {
  if (name.size() <= end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower((unsigned char)name[name.size() - end.size() + i]) != end[i]) return false;
  return true;
}

// "NAME.jpg.PID.N.tmp".
bool IsFormerThumbnailTemp(std::string_view name) {
  if (name.size() < 4 || name.substr(name.size() - 4) != ".tmp") return false;
  name.remove_suffix(4);
  return TakeNumber(name) && TakeNumber(name) &&
         (EndsWithNoCase(name, ".jpg") || EndsWithNoCase(name, ".jpeg"));
}

} // namespace

bool IsLorvaneTempName(const std::string &name) {
  return IsTaggedHidden(name, ".lorvane-") || IsTaggedHidden(name, ".copy-") || IsFormerThumbnailTemp(name);
}

void RemoveLorvaneTempFiles(const std::string &folder) {
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsLorvaneTempName(name)) continue;
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dirFd, name.c_str(), 0);
  }
  ::closedir(dir);
}

} // namespace lorvane
