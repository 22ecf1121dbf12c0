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
    switch (c) {
    case '%':
      out += "%25";
      break;
    case '#':
      out += "%23";
      break;
    case '?':
      out += "%3F";
      break;
    case '"':
      out += "%22";
      break;
    default:
      out += c;
    }
  }
  return out;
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
