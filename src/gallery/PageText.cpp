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

namespace {

// The references a browser takes without a closing ";" (HTML's legacy list): "&copy.jpg"
// shows as "(c).jpg", "&notes.jpg" as "(not)es.jpg".
constexpr std::string_view kBareReferences[] = {
    "AElig",  "AMP",    "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",  "COPY",   "Ccedil",
    "ETH",    "Eacute", "Ecirc",  "Egrave", "Euml",   "GT",     "Iacute", "Icirc", "Igrave", "Iuml",
    "LT",     "Ntilde", "Oacute", "Ocirc",  "Ograve", "Oslash", "Otilde", "Ouml",  "QUOT",   "REG",
    "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute", "aacute", "acirc", "acute",  "aelig",
    "agrave", "amp",    "aring",  "atilde", "auml",   "brvbar", "ccedil", "cedil", "cent",   "copy",
    "curren", "deg",    "divide", "eacute", "ecirc",  "egrave", "eth",    "euml",  "frac12", "frac14",
    "frac34", "gt",     "iacute", "icirc",  "iexcl",  "igrave", "iquest", "iuml",  "laquo",  "lt",
    "macr",   "micro",  "middot", "nbsp",   "not",    "ntilde", "oacute", "ocirc", "ograve", "ordf",
    "ordm",   "oslash", "otilde", "ouml",   "para",   "plusmn", "pound",  "quot",  "raquo",  "reg",
    "sect",   "shy",    "sup1",   "sup2",   "sup3",   "szlig",  "thorn",  "times", "uacute", "ucirc",
    "ugrave", "uml",    "uuml",   "yacute", "yen",    "yuml"};

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiHex(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when the text after an "&" would make a browser read a character reference there:
// "#" and a digit, "#x" and a hexadecimal digit, letters and digits closed by ";" (a name
// it may not know is escaped all the same, which shows the same text), or a name of the
// legacy list. Every other "&" is shown as itself and keeps its byte.
bool StartsReference(std::string_view after) {
  if (after.size() >= 2 && after[0] == '#') {
    if (IsAsciiDigit(after[1])) return true;
    return after.size() >= 3 && (after[1] == 'x' || after[1] == 'X') && IsAsciiHex(after[2]);
  }
  size_t n = 0;
  while (n < after.size() && IsAsciiAlnum(after[n]))
    ++n;
  if (n == 0) return false;
  if (n < after.size() && after[n] == ';') return true;
  for (std::string_view bare : kBareReferences)
    if (after.substr(0, bare.size()) == bare) return true;
  return false;
}

// The name with the one markup character given escaped, and each "&" that would start a
// reference as "&amp;". No CP932 second byte is '"', '<' or '&' (they lie below 0x40).
std::string EscapedName(std::string_view name, char markup, std::string_view markupText) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == markup)
      out += markupText;
    else if (c == '&' && StartsReference(name.substr(i + 1)))
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

} // namespace

std::string AltText(std::string_view name) { return EscapedName(name, '"', "&quot;"); }

std::string NameLineText(std::string_view name) { return EscapedName(name, '<', "&lt;"); }

std::string FileUrl(std::string_view folder, std::string_view fileName) {
  std::string out = "file://";
  out += UrlPathText(folder);
  if (out.back() != '/') out += '/';
  out += UrlPathText(fileName);
  return out;
}

} // namespace lorvane
