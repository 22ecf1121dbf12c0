#pragma once
// UTF-8 <-> CP932 through iconv. A character CP932 lacks becomes "&#NNN;".
#include <string>
#include <string_view>

namespace lorvane {

// A character is written as CP932 only when the bytes read back as that same character;
// any other (é, emoji, and the one-way mappings such as ¥ -> 0x5C) becomes "&#NNN;" in
// decimal. Bytes that are not UTF-8 each become "&#65533;".
std::string Utf8ToCp932(std::string_view utf8);
// Bytes that are not CP932 each become U+FFFD. Character references are left as they are.
std::string Cp932ToUtf8(std::string_view cp932);

// The inverse of the reference fallback: each "&#NNN;" (decimal, no leading zero) whose
// character CP932 cannot hold becomes that character again; every other text is kept.
std::string DecodeCharRefs(std::string_view utf8);

// File names are bytes: most are UTF-8, some (from discs and archives made on Japanese
// Windows) are CP932.
// True when the bytes are well-formed UTF-8 throughout.
bool IsUtf8(std::string_view bytes);
// Each character that is valid CP932 stays as its bytes; each other byte becomes "?".
std::string Cp932OrQuestionMarks(std::string_view bytes);
// A name to show: UTF-8 as it is; anything else read as CP932, each byte that is not
// CP932 as U+FFFD.
std::string ReadableName(std::string_view bytes);

// True for a byte that starts a CP932 double-byte character.
constexpr bool IsCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace lorvane
