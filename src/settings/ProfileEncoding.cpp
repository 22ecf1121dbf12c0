/*
 * Decides whether the settings file is CP932 or UTF-8 and converts names and values between that
 * encoding and UTF-8 text. ClassifyProfile comes first, and its result steers the conversions and
 * the restoring of the mark. Its Body is a view, so the caller's bytes must outlive it.
 */
#include "ProfileEncoding.h"

#include "TextCodec.h"

#include <algorithm>

namespace lorvane {

TProfileBytes ClassifyProfile(std::string_view fileBytes) {
  TProfileBytes file;
  file.Body = fileBytes;
  if (fileBytes.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
    file.Encoding = peUtf8;
    file.ByteOrderMark = true;
    file.Body.remove_prefix(Utf8ByteOrderMark.size());
    return file;
  }
  bool highByte = std::any_of(fileBytes.begin(), fileBytes.end(),
                              [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  // Pure ASCII is valid UTF-8 too, so without highByte it would not stay CP932.
  if (highByte && IsValidUtf8(fileBytes) && !IsHalfWidthKanaPairs(fileBytes)) file.Encoding = peUtf8;
  return file;
}

bool IsHalfWidthKanaPairs(std::string_view bytes) {
  auto isKana = [](unsigned char b) { return b >= 0xA1 && b <= 0xDF; };
  bool beyondLatin1 = false;
  for (size_t pos = 0; pos < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
    // The minimum of 1 keeps the loop moving over a byte that starts no character.
    const size_t len = std::max<size_t>(Utf8CharLength(bytes, pos), 1);
    if (len > 1) {
      if (len != 2 || !isKana(lead) || !isKana(static_cast<unsigned char>(bytes[pos + 1]))) return false;
      // C2 and C3 start U+00A1..U+00FF: "é", "ü", "©", "°" of real UTF-8 texts.
      if (lead >= 0xC4) beyondLatin1 = true;
    }
    pos += len;
  }
  // C8 BA alone gives true, C3 A9 alone false, as does text without any pair.
  return beyondLatin1;
}

std::string StoredToText(std::string_view stored, const TProfileBytes &file) {
  return file.Encoding == peUtf8 ? StoredUtf8ToText(stored) : Cp932ToUtf8(stored);
}

std::string TextToStored(std::string_view text, const TProfileBytes &file) {
  return file.Encoding == peUtf8 ? TextToStoredUtf8(text, file.ByteOrderMark) : Utf8ToCp932(text);
}

std::string WithByteOrderMark(const TProfileBytes &file, std::string_view body) {
  if (!file.ByteOrderMark) return std::string(body);
  std::string out(Utf8ByteOrderMark);
  out.append(body);
  return out;
}

} // namespace lorvane
