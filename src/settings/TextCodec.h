#pragma once
// UTF-8 <-> CP932 through iconv. A character CP932 lacks becomes "&#NNN;".
//
// A byte of a stored text that is no character of the text's encoding is held in UTF-8 as
// the private-use character U+EF00 + byte (U+EF80 to U+EFFF, one per byte 0x80 to 0xFF).
// CP932 never decodes to these, and they survive every UTF-8 round trip (Qt's too), so the
// byte goes back into the file, and onto the page, exactly as it was.
#include <string>
#include <string_view>

namespace lorvane {

// A character is written as CP932 only when the bytes read back as that same character;
// any other (é, emoji, and the one-way mappings such as ¥ -> 0x5C) becomes "&#NNN;" in
// decimal. A held byte (U+EF80 to U+EFFF) becomes that byte again. Bytes that are not
// UTF-8 each become "&#65533;".
std::string Utf8ToCp932(std::string_view utf8);
// Bytes that are not CP932 are each held as U+EF00 + byte; a lead byte whose pair is no
// character is held with its second byte. Character references are left as they are.
std::string Cp932ToUtf8(std::string_view cp932);

// Stored UTF-8 as text: well-formed characters as they are, every other byte held as
// U+EF00 + byte.
std::string StoredUtf8ToText(std::string_view stored);
// Text as stored UTF-8. A held byte becomes that byte again when `rawBytes` is set, and
// stays the private-use character otherwise (so the stored text remains valid UTF-8);
// bytes that are not UTF-8 each become U+FFFD.
std::string TextToStoredUtf8(std::string_view text, bool rawBytes);

// True when every byte is part of a well-formed UTF-8 character.
bool IsValidUtf8(std::string_view bytes);
// The length of the well-formed UTF-8 character at s[pos], or 0 when the bytes there are
// none (overlong forms, surrogates, values above U+10FFFF, a cut sequence).
size_t Utf8CharLength(std::string_view s, size_t pos);

// The inverse of the reference fallback: each "&#NNN;" (decimal, no leading zero) whose
// character CP932 cannot hold becomes that character again; every other text is kept.
std::string DecodeCharRefs(std::string_view utf8);

// File names are bytes: most are UTF-8, some (from discs and archives made on Japanese
// Windows) are CP932; IsValidUtf8 above tells the two apart.
// Each character that is valid CP932 stays as its bytes; each other byte becomes "?".
std::string Cp932OrQuestionMarks(std::string_view bytes);
// A name to show: UTF-8 as it is; anything else read as CP932, each byte that is not
// CP932 as U+FFFD.
std::string ReadableName(std::string_view bytes);

// True for a byte that starts a CP932 double-byte character.
constexpr bool IsCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// True for a byte that may follow a lead byte as the second byte of a character.
constexpr bool IsCp932TrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

} // namespace lorvane
