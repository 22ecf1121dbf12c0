#include "TerminalText.h"

namespace lorvane {

namespace {

// The code point of the bidirectional formatting character whose UTF-8 begins at i
// (U+202A to U+202E, U+2066 to U+2069), or 0.
unsigned BidiControlAt(const std::string &text, size_t i) {
  if (i + 2 >= text.size() || (unsigned char)text[i] != 0xe2) return 0;
  const unsigned second = (unsigned char)text[i + 1], third = (unsigned char)text[i + 2];
  if (second == 0x80 && third >= 0xaa && third <= 0xae) return 0x2000 + third - 0x80;
  if (second == 0x81 && third >= 0xa6 && third <= 0xa9) return 0x2040 + third - 0x80;
  return 0;
}

} // namespace

std::string TerminalText(const std::string &text, bool lineEnds) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escaped = [&out](unsigned code) {
    out += "\\x";
    out += kHex[code >> 4];
    out += kHex[code & 15];
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = (unsigned char)text[i];
    if (c == 0x1b)
      out += "\\e";
    else if (c == '\n' && lineEnds)
      out += '\n';
    else if (c < 0x20 || c == 0x7f)
      escaped(c);
    else if (c == 0xc2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80 &&
             (unsigned char)text[i + 1] <= 0x9f)
      escaped((unsigned char)text[++i]); // a C1 control in UTF-8: a terminal may obey it
    else if (const unsigned bidi = BidiControlAt(text, i); bidi != 0) {
      // Reorders what follows on the line: a name could show as another, or hide the rest.
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(bidi >> shift) & 15];
      i += 2;
    } else
      out += char(c);
  }
  return out;
}

} // namespace lorvane
