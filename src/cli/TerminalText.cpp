#include "TerminalText.h"

namespace lorvane {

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
    else
      out += char(c);
  }
  return out;
}

} // namespace lorvane
