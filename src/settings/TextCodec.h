#pragma once
// UTF-8 <-> CP932 through iconv. A character CP932 lacks becomes "&#NNN;".
#include <string>
#include <string_view>

namespace lorvane {

std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);

} // namespace lorvane
