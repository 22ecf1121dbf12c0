#include "TextCodec.h"

#include <cerrno>
#include <iconv.h>
#include <optional>

namespace lorvane {

namespace {

constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD";
// A held byte b is the character HeldByteBase + b, for b from 0x80 to 0xFF.
constexpr char32_t HeldByteBase = 0xEF00;

bool IsHeldByte(char32_t cp) { return cp >= HeldByteBase + 0x80 && cp <= HeldByteBase + 0xFF; }

// One iconv descriptor for the length of one call.
class TIconv {
public:
  TIconv(const char *to, const char *from) : FHandle(iconv_open(to, from)) {}
  ~TIconv() {
    if (Valid()) iconv_close(FHandle);
  }
  TIconv(const TIconv &) = delete;
  TIconv &operator=(const TIconv &) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can. Returns the number of input bytes consumed; stops at
  // the first byte it cannot convert (the caller decides what to do with it).
  size_t Convert(std::string_view in, std::string &out) {
    char *inPtr = const_cast<char *>(in.data());
    size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
      char *outPtr = buffer;
      size_t outLeft = sizeof buffer;
      size_t rc = iconv(FHandle, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc != static_cast<size_t>(-1)) break;
      if (errno != E2BIG) break;
    }
    iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
    return in.size() - inLeft;
  }

private:
  iconv_t FHandle;
};

// The length of the well-formed UTF-8 character at s[pos] (overlong forms, surrogates and
// values above U+10FFFF are not), or 0.
size_t Utf8CharAt(std::string_view s, size_t pos, char32_t &cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > s.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void AppendUtf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendHeldByte(std::string &out, unsigned char b) { AppendUtf8(out, HeldByteBase + b); }

void AppendCharRef(std::string &out, char32_t cp) {
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(cp));
  out += ';';
}

// The CP932 bytes of one non-ASCII character when they read back as the same character.
std::optional<std::string> EncodeExactly(TIconv &toCp932, TIconv &fromCp932, std::string_view utf8Char) {
  if (!toCp932.Valid() || !fromCp932.Valid()) return std::nullopt;
  std::string encoded;
  if (toCp932.Convert(utf8Char, encoded) != utf8Char.size() || encoded.empty()) return std::nullopt;
  std::string back;
  if (fromCp932.Convert(encoded, back) != encoded.size() || back != utf8Char) return std::nullopt;
  return encoded;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8) {
  TIconv toCp932("CP932", "UTF-8");
  TIconv fromCp932("UTF-8", "CP932");
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    size_t len = Utf8CharAt(utf8, pos, cp);
    if (len == 0) {
      AppendCharRef(out, 0xFFFD);
      ++pos;
      continue;
    }
    if (len == 1) {
      out += utf8[pos];
    } else if (IsHeldByte(cp)) {
      out += static_cast<char>(cp - HeldByteBase);
    } else if (auto bytes = EncodeExactly(toCp932, fromCp932, utf8.substr(pos, len))) {
      out += *bytes;
    } else {
      AppendCharRef(out, cp);
    }
    pos += len;
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
  TIconv fromCp932("UTF-8", "CP932");
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 2);
  size_t pos = 0;
  while (pos < cp932.size()) {
    size_t used = fromCp932.Valid() ? fromCp932.Convert(cp932.substr(pos), out) : 0;
    pos += used;
    if (pos < cp932.size()) {
      // Not CP932 (or no converter at all): keep ASCII, hold the rest byte by byte. A lead
      // byte takes its second byte with it, as a CP932 reader pairs them: held alone, it
      // would pair with the byte after and swallow that character when written back.
      unsigned char b = static_cast<unsigned char>(cp932[pos]);
      if (b < 0x80) {
        out += static_cast<char>(b);
      } else {
        AppendHeldByte(out, b);
        const unsigned char next = pos + 1 < cp932.size() ? static_cast<unsigned char>(cp932[pos + 1]) : 0;
        if (IsCp932LeadByte(b) && IsCp932TrailByte(next)) {
          // An ASCII second byte stays itself: written back after the held lead byte it
          // makes the same pair again.
          if (next < 0x80)
            out += static_cast<char>(next);
          else
            AppendHeldByte(out, next);
          ++pos;
        }
      }
      ++pos;
    }
  }
  return out;
}

std::string StoredUtf8ToText(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  size_t pos = 0;
  while (pos < stored.size()) {
    size_t len = Utf8CharLength(stored, pos);
    if (len == 0) {
      AppendHeldByte(out, static_cast<unsigned char>(stored[pos]));
      ++pos;
    } else {
      out.append(stored.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

std::string TextToStoredUtf8(std::string_view text, bool rawBytes) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    size_t len = Utf8CharAt(text, pos, cp);
    if (len == 0) {
      out += ReplacementUtf8;
      ++pos;
      continue;
    }
    if (rawBytes && IsHeldByte(cp))
      out += static_cast<char>(cp - HeldByteBase);
    else
      out.append(text.substr(pos, len));
    pos += len;
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    size_t len = Utf8CharLength(bytes, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string Cp932OrQuestionMarks(std::string_view bytes) {
  TIconv fromCp932("UTF-8", "CP932");
  std::string out;
  out.reserve(bytes.size());
  std::string ignored;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t used = fromCp932.Valid() ? fromCp932.Convert(bytes.substr(pos), ignored) : 0;
    out.append(bytes.substr(pos, used));
    pos += used;
    if (pos < bytes.size()) {
      // Without a converter ASCII still stands for itself.
      const unsigned char b = static_cast<unsigned char>(bytes[pos]);
      out += (b < 0x80 && !fromCp932.Valid()) ? static_cast<char>(b) : '?';
      ++pos;
    }
  }
  return out;
}

std::string ReadableName(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // The decoder holds each byte that is not CP932 as U+EF80..U+EFFF (EE BE xx, EE BF xx)
  // for a round trip; a name on screen shows it as U+FFFD instead.
  const std::string held = Cp932ToUtf8(bytes);
  std::string out;
  out.reserve(held.size());
  for (size_t i = 0; i < held.size(); ++i) {
    if (i + 2 < held.size() && held[i] == '\xEE' && (held[i + 1] == '\xBE' || held[i + 1] == '\xBF')) {
      out += ReplacementUtf8;
      i += 2;
    } else {
      out += held[i];
    }
  }
  return out;
}

size_t Utf8CharLength(std::string_view s, size_t pos) {
  char32_t cp;
  return Utf8CharAt(s, pos, cp);
}

std::string DecodeCharRefs(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t amp = utf8.find("&#", pos);
    if (amp == std::string_view::npos) break;
    out.append(utf8.substr(pos, amp - pos));
    size_t digitsEnd = amp + 2;
    char32_t cp = 0;
    while (digitsEnd < utf8.size() && digitsEnd - (amp + 2) < 8 && utf8[digitsEnd] >= '0' &&
           utf8[digitsEnd] <= '9') {
      cp = cp * 10 + static_cast<char32_t>(utf8[digitsEnd] - '0');
      ++digitsEnd;
    }
    size_t digits = digitsEnd - (amp + 2);
    bool wellFormed = digits >= 1 && digits <= 7 && utf8[amp + 2] != '0' && digitsEnd < utf8.size() &&
                      utf8[digitsEnd] == ';' && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (wellFormed) {
      std::string character;
      AppendUtf8(character, cp);
      // Only references the encoder would have made turn back into characters.
      if (Utf8ToCp932(character) == utf8.substr(amp, digitsEnd + 1 - amp)) {
        out += character;
        pos = digitsEnd + 1;
        continue;
      }
    }
    out += "&#";
    pos = amp + 2;
  }
  out.append(utf8.substr(pos));
  return out;
}

} // namespace lorvane
