#include "ProfileText.h"

#include "TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lorvane {

namespace {

enum TLineKind { lkOther, lkSection, lkKey };

struct TLine {
  size_t Begin = 0;      // first byte of the line
  size_t ContentEnd = 0; // before the CR LF or LF
  size_t End = 0;        // after the line break, or the end of the text
  TLineKind Kind = lkOther;
  std::string_view Name;  // section or key name, trimmed
  std::string_view Value; // key value, trimmed
};

// The bytes of the character at s[i]: a CP932 double-byte character, a well-formed UTF-8
// one, or a single byte (ASCII, or a byte that is no character of the encoding).
size_t CharWidth(std::string_view s, size_t i, TProfileEncoding encoding) {
  if (encoding == peUtf8) return std::max<size_t>(Utf8CharLength(s, i), 1);
  return IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  size_t first = 0;
  while (first < s.size() && IsBlank(s[first]))
    ++first;
  size_t last = s.size();
  while (last > first && IsBlank(s[last - 1]))
    --last;
  return s.substr(first, last - first);
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are compared with ASCII letters folded; the second byte of a double-byte CP932
// character is compared as it is, since it may lie in the ASCII letter range.
bool SameName(std::string_view a, std::string_view b, TProfileEncoding encoding) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    size_t width = CharWidth(a, i, encoding);
    if (width > 1) {
      if (a.substr(i, width) != b.substr(i, width)) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += width;
  }
  return true;
}

// The first "]" that is a character of its own, not the second byte of a double-byte one.
size_t FindClosingBracket(std::string_view s, TProfileEncoding encoding) {
  for (size_t i = 0; i < s.size(); i += CharWidth(s, i, encoding))
    if (s[i] == ']') return i;
  return std::string_view::npos;
}

TLine ParseLine(std::string_view text, size_t begin, TProfileEncoding encoding) {
  TLine line;
  line.Begin = begin;
  size_t lf = text.find('\n', begin);
  line.End = lf == std::string_view::npos ? text.size() : lf + 1;
  line.ContentEnd = lf == std::string_view::npos ? text.size() : lf;
  if (line.ContentEnd > begin && text[line.ContentEnd - 1] == '\r') --line.ContentEnd;
  std::string_view content = Trim(text.substr(begin, line.ContentEnd - begin));
  if (content.empty() || content[0] == ';') return line;
  if (content[0] == '[') {
    std::string_view inner = content.substr(1);
    line.Kind = lkSection;
    line.Name = Trim(inner.substr(0, FindClosingBracket(inner, encoding)));
    return line;
  }
  size_t eq = content.find('=');
  if (eq == std::string_view::npos) return line;
  line.Kind = lkKey;
  line.Name = Trim(content.substr(0, eq));
  line.Value = Trim(content.substr(eq + 1));
  return line;
}

std::vector<TLine> ParseLines(std::string_view text, TProfileEncoding encoding) {
  std::vector<TLine> lines;
  for (size_t pos = 0; pos < text.size();) {
    lines.push_back(ParseLine(text, pos, encoding));
    pos = lines.back().End;
  }
  return lines;
}

// Index of the first section header with this name, or lines.size().
size_t FindSection(const std::vector<TLine> &lines, std::string_view section, TProfileEncoding encoding) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Kind == lkSection && SameName(lines[i].Name, section, encoding)) return i;
  return lines.size();
}

// Index of the next section header after `header`, or lines.size().
size_t SectionEnd(const std::vector<TLine> &lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].Kind != lkSection)
    ++i;
  return i;
}

std::string_view CutValue(std::string_view value, TProfileEncoding encoding) {
  if (value.size() <= MaxProfileValueBytes) return value;
  size_t i = 0;
  while (i < MaxProfileValueBytes) {
    size_t width = CharWidth(value, i, encoding);
    if (i + width > MaxProfileValueBytes) break;
    i += width;
  }
  return value.substr(0, i);
}

// A value never spreads over lines: a line break in it would start a new key or section.
std::string SingleLine(std::string_view value) {
  std::string out(value);
  for (char &c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

} // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, TProfileEncoding encoding) {
  std::vector<TLine> lines = ParseLines(text, encoding);
  size_t header = FindSection(lines, section, encoding);
  if (header == lines.size()) return std::nullopt;
  size_t end = SectionEnd(lines, header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines[i].Kind == lkKey && SameName(lines[i].Name, key, encoding))
      return std::string(CutValue(lines[i].Value, encoding));
  return std::nullopt;
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, TProfileEncoding encoding) {
  std::string keyLine = std::string(key) + "=" + SingleLine(value) + "\r\n";
  std::vector<TLine> lines = ParseLines(text, encoding);
  size_t header = FindSection(lines, section, encoding);
  std::string out;
  out.reserve(text.size() + keyLine.size() + section.size() + 4);
  if (header == lines.size()) {
    out.append(text);
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += "[" + std::string(section) + "]\r\n" + keyLine;
    return out;
  }
  size_t end = SectionEnd(lines, header);
  size_t lastKey = header;
  for (size_t i = header + 1; i < end; ++i) {
    if (lines[i].Kind != lkKey) continue;
    if (SameName(lines[i].Name, key, encoding)) {
      out.append(text.substr(0, lines[i].Begin));
      out += keyLine;
      out.append(text.substr(lines[i].End));
      return out;
    }
    lastKey = i;
  }
  const TLine &after = lines[lastKey];
  out.append(text.substr(0, after.End));
  if (text[after.End - 1] != '\n') out += "\r\n"; // the line ended the file without a break
  out += keyLine;
  out.append(text.substr(after.End));
  return out;
}

std::optional<int> ParseProfileInteger(std::string_view text) {
  auto digitValue = [](char c, int base) -> int {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d;
  };
  std::string_view digits;
  int base = 10;
  bool negative = false;
  if (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X") {
    base = 16, digits = text.substr(2);
  } else if (text.substr(0, 1) == "$") {
    base = 16, digits = text.substr(1);
  } else {
    digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
      negative = digits[0] == '-';
      digits.remove_prefix(1);
    }
  }
  if (digits.empty() || (base == 16 && digits.size() > 8)) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    int d = digitValue(c, base);
    if (d < 0) return std::nullopt;
    value = value * base + d;
    if (base == 10 && value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (base == 16) return static_cast<int>(static_cast<uint32_t>(value));
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int>(value);
}

} // namespace lorvane
