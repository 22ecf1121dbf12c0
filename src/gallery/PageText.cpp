#include "PageText.h"

#include <cstdio>

#include "TextCodec.h"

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

namespace {

void AppendPercent(std::string &out, unsigned char b) {
  constexpr char Hex[] = "0123456789ABCDEF";
  out += '%';
  out += Hex[b >> 4];
  out += Hex[b & 0x0F];
}

} // namespace

std::string UrlPathText(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  // A name that is not UTF-8 cannot stand in the page as text: its bytes are
  // percent-encoded as they stand, so the address names the file on the disk. A CP932
  // double-byte character goes whole, as its second byte may be "\" or another ASCII
  // character with a meaning in an address.
  const bool raw = !IsValidUtf8(name);
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const unsigned char b = static_cast<unsigned char>(c);
    if (raw && b >= 0x80) {
      AppendPercent(out, b);
      if (IsCp932LeadByte(b) && i + 1 < name.size() &&
          IsCp932TrailByte(static_cast<unsigned char>(name[i + 1])))
        AppendPercent(out, static_cast<unsigned char>(name[++i]));
      continue;
    }
    // "&" would let a name hold a character reference that the browser turns into "/" or
    // ":"; ":" would make a scheme of the first segment, a backslash a "/"; browsers drop tabs and
    // line breaks from addresses.
    // A blank at the start of a component may start the attribute, where browsers drop it.
    if (c == '%' || c == '#' || c == '?' || c == '"' || c == '&' || c == ':' || c == '\\' || b < 0x20 ||
        b == 0x7F || (c == ' ' && i == 0)) {
      AppendPercent(out, b);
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

std::string NameLineText(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '<')
      out += "&lt;";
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
