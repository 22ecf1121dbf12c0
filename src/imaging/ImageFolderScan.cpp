#include "ImageFolderScan.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "Codec.h"
#include "ImageFormat.h"
#include "gif/GifCodec.h"

namespace lorvane {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

const TCodec *CodecForName(const std::string &name) {
  for (const TCodec *codec : CodecTable())
    for (const char *extension : codec->Extensions)
      if (EndsWithNoCase(name, extension)) return codec;
  return nullptr;
}

} // namespace

// Folds the case of the name alone, so suffix must be lower case: "A.JPG" ends in ".jpg", but
// nothing ends in ".JPG". The length check keeps the start of the comparison inside the name.
bool EndsWithNoCase(const std::string &name, const std::string &suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - std::ptrdiff_t(suffix.size()),
                    [](char s, char n) { return s == Lower(n); });
}

bool IsImageName(const std::string &name) { return CodecForName(name) != nullptr; }

std::string ImageOutputName(const std::string &sourceName) {
  return ImageOutputName(sourceName, TImageFormat::Jpeg);
}

bool NeedsWebVersion(const std::string &sourceName) {
  const TCodec *codec = CodecForName(sourceName);
  return codec && !codec->ShownByBrowsers;
}

bool ShownMovingByBrowsers(const std::string &sourceName) { return CodecForName(sourceName) == &GifCodec; }

std::string ImageFormatList(std::string_view separator) {
  std::string list;
  for (const TCodec *codec : CodecTable()) {
    if (!list.empty()) list += separator;
    list += CodecDisplayName(*codec);
    std::string patterns;
    for (const char *extension : codec->Extensions)
      patterns += (patterns.empty() ? "*" : ", *") + std::string(extension);
    if (!patterns.empty()) list += " (" + patterns + ")";
  }
  return list;
}

bool ImageNameLess(const std::string &a, const std::string &b) {
  // Compared as unsigned, so bytes of 0x80 and above (UTF-8 letters) sort after ASCII.
  auto less = [](char x, char y) { return (unsigned char)Lower(x) < (unsigned char)Lower(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return false;
  return a < b;
}

std::vector<std::string> ListImageFiles(const std::string &folder) {
  std::vector<std::string> names;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return names;
  const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
  while (const dirent *entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !IsImageName(name)) continue;
    // stat follows symbolic links, so a link to a regular file is listed and a broken one is
    // skipped.
    struct stat st;
    if (::stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), ImageNameLess);
  return names;
}

} // namespace lorvane
