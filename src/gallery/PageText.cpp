#include "PageText.h"

#include <cstdio>

namespace lorvane {

std::string GroupThousands(int64_t value) {
  const bool negative = value < 0;
  // Through unsigned, so the most negative value does not overflow.
  uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out += '-';
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FileSizeText(int64_t bytes, bool inKB) {
  return inKB ? GroupThousands(bytes / 1024) + " KB" : GroupThousands(bytes) + " Bytes";
}

std::string UrlPathText(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // "&" would let a name hold a character reference that the browser turns into "/" or
    // ":"; ":" would make a scheme of the first segment, a backslash a "/"; browsers drop tabs and
    // line breaks from addresses.
    if (c == '%' || c == '#' || c == '?' || c == '"' || c == '&' || c == ':' || c == '\\' || byte < 0x20 ||
        byte == 0x7F) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string FolderUrlText(std::string_view folder, std::string_view name) {
  if (folder.empty()) return UrlPathText(name);
  return UrlPathText(folder) + "/" + UrlPathText(name);
}

std::string AltText(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string FileUrl(std::string_view folder, std::string_view fileName) {
  std::string out = "file://";
  out += UrlPathText(folder);
  if (out.back() != '/') out += '/';
  out += UrlPathText(fileName);
  return out;
}

} // namespace lorvane
