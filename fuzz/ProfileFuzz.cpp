// The profile format and the text codec on any bytes: nothing crashes, a key written is the
// key read back, and bytes that are no character survive a read and a write.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "ProfileEncoding.h"
#include "ProfileText.h"
#include "TextCodec.h"

using namespace lorvane;
using lorvane::fuzz::Check;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// A name the format can hold: not blank at either end, no line break, and nothing that
// makes the line a comment, a section or (for a key) ends the name early.
bool IsPlainName(std::string_view name, bool isKey) {
  if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) return false;
  if (name.find_first_of("\r\n") != std::string_view::npos) return false;
  if (isKey) return name[0] != ';' && name[0] != '[' && name.find('=') == std::string_view::npos;
  return name.find(']') == std::string_view::npos;
}

// A section name whose last byte is a CP932 lead byte swallows the closing bracket: it is
// no name a CP932 file can hold.
bool EndsInLeadByte(std::string_view name) {
  return !name.empty() && IsCp932LeadByte(static_cast<unsigned char>(name.back()));
}

bool HoldsPrivateByteCharacters(std::string_view utf8) {
  // U+EF80 to U+EFFF: EE BE 80 to EE BF BF.
  for (size_t i = 0; i + 2 < utf8.size(); ++i)
    if (utf8[i] == '\xEE' && (utf8[i + 1] == '\xBE' || utf8[i + 1] == '\xBF')) return true;
  return false;
}

void CheckSetThenFind(const std::string &text, const std::string &section, const std::string &key,
                      const std::string &value, TProfileEncoding encoding) {
  std::optional<std::string> before = FindProfileValue(text, section, key, encoding);
  Check(!before || before->size() <= MaxProfileValueBytes, "a value read is at most 2047 bytes");
  if (!IsPlainName(section, false) || !IsPlainName(key, true)) return;
  if (encoding == peCp932 && EndsInLeadByte(section)) return;
  const std::string after = SetProfileValue(text, section, key, value, encoding);
  std::optional<std::string> found = FindProfileValue(after, section, key, encoding);
  Check(found.has_value(), "the key written is found");
  std::string single(value);
  for (char &c : single)
    if (c == '\r' || c == '\n') c = ' ';
  std::string_view expected = Trim(single);
  if (expected.size() <= MaxProfileValueBytes)
    Check(*found == expected, "the value written is the value read");
  else
    Check(found->size() + 4 > MaxProfileValueBytes && expected.substr(0, found->size()) == *found,
          "a long value reads back cut before 2047 bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const TProfileEncoding encoding = input.ConsumeBool() ? peUtf8 : peCp932;
  const std::string section = input.ConsumeRandomLengthString(24);
  const std::string key = input.ConsumeRandomLengthString(24);
  const std::string value = input.ConsumeRandomLengthString(2100);
  const std::string text = input.ConsumeRemainingBytesAsString();

  CheckSetThenFind(text, section, key, value, encoding);
  (void)ParseProfileInteger(value);

  // The whole file through its encoding: the mark and the body.
  TProfileBytes file = ClassifyProfile(text);
  Check(file.Body.size() <= text.size(), "the body lies within the file");
  const std::string asText = StoredToText(file.Body, file);
  (void)DecodeCharRefs(asText);
  if (file.Encoding == peUtf8 && file.ByteOrderMark && !HoldsPrivateByteCharacters(file.Body))
    Check(TextToStored(asText, file) == file.Body, "a UTF-8 file's bytes come back exactly");
  if (file.Encoding == peCp932)
    Check(Cp932ToUtf8(Utf8ToCp932(asText)) == asText, "a CP932 file's text comes back through CP932");
  // Any text, well-formed or not, gives CP932 that reads as CP932 again.
  (void)Cp932ToUtf8(Utf8ToCp932(value));
  return 0;
}
