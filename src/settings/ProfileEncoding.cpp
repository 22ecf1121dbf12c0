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
  if (highByte && IsValidUtf8(fileBytes)) file.Encoding = peUtf8;
  return file;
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
