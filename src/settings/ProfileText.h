#pragma once
// The profile format on the file's own bytes (CP932 or UTF-8, after any byte-order mark):
// finding one value and replacing or adding one key while every other byte stays as it
// was. The encoding only says where characters begin and end. No file access here.
#include <optional>
#include <string>
#include <string_view>

#include "ProfileEncoding.h"

namespace lorvane {

// Longest value a read gives, in file bytes.
constexpr size_t MaxProfileValueBytes = 2047;

// The value of the first key named `key` in the first section named `section` (names
// compared without regard to ASCII case), trimmed of blanks and cut to
// MaxProfileValueBytes without splitting a character of the encoding. nullopt when absent.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key, TProfileEncoding encoding = peCp932);

// The text with `key=value` written: the key's first line replaced, or a new line after the
// section's last key, or a new section at the end. New lines end in CRLF.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value, TProfileEncoding encoding = peCp932);

// Decimal with an optional sign, or hexadecimal after "0x", "0X" or "$" (up to 8 digits,
// taken as a 32-bit pattern). Anything else, also "12abc" or a decimal out of range: nullopt.
std::optional<int> ParseProfileInteger(std::string_view text);

} // namespace lorvane
