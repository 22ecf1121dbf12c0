#include "IniFile.h"

#include "MessageText.h"
#include "ProfileText.h"
#include "SafeFile.h"
#include "TextCodec.h"
#include "UserError.h"

#include <filesystem>
#include <system_error>

namespace lorvane {

namespace {

std::string FullPath(const std::string &path) {
  std::error_code ec;
  auto full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

} // namespace

std::optional<std::string> TIniFile::ReadRaw(const std::string &section, const std::string &key) const {
  std::string bytes;
  if (ReadWholeFile(FPath, bytes) != frOk) return std::nullopt;
  auto value = FindProfileValue(bytes, Utf8ToCp932(section), Utf8ToCp932(key));
  if (!value) return std::nullopt;
  return DecodeCharRefs(Cp932ToUtf8(*value));
}

std::string TIniFile::ReadString(const std::string &section, const std::string &key,
                                 const std::string &def) const {
  auto value = ReadRaw(section, key);
  return value ? *value : def;
}

int TIniFile::ReadInteger(const std::string &section, const std::string &key, int def) const {
  auto value = ReadRaw(section, key);
  if (!value) return def;
  return ParseProfileInteger(*value).value_or(def);
}

void TIniFile::WriteString(const std::string &section, const std::string &key,
                           const std::string &value) const {
  std::string bytes;
  // A file that exists but cannot be read is never replaced: its other keys would be lost.
  if (ReadWholeFile(FPath, bytes) == frFailed ||
      !ReplaceFileContents(
          FPath, SetProfileValue(bytes, Utf8ToCp932(section), Utf8ToCp932(key), Utf8ToCp932(value))))
    throw EUserError(MessageText(msg::CannotWrite, {FullPath(FPath)}));
}

void TIniFile::WriteInteger(const std::string &section, const std::string &key, int value) const {
  WriteString(section, key, std::to_string(value));
}

} // namespace lorvane
