#include "IniFile.h"

#include "MessageText.h"
#include "ProfileEncoding.h"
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
  TProfileBytes file = ClassifyProfile(bytes);
  auto value =
      FindProfileValue(file.Body, TextToStored(section, file), TextToStored(key, file), file.Encoding);
  if (!value) return std::nullopt;
  // References are decoded in a UTF-8 file too: it may have been a CP932 file before an
  // editor added the first non-ASCII character.
  return DecodeCharRefs(StoredToText(*value, file));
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
  if (ReadWholeFile(FPath, bytes) == frFailed)
    throw EUserError(MessageText(msg::CannotWrite, {FullPath(FPath)}));
  // The file keeps its encoding (and its byte-order mark); a new file is CP932.
  TProfileBytes file = ClassifyProfile(bytes);
  std::string body = SetProfileValue(file.Body, TextToStored(section, file), TextToStored(key, file),
                                     TextToStored(value, file), file.Encoding);
  if (!ReplaceFileContents(FPath, WithByteOrderMark(file, body)))
    throw EUserError(MessageText(msg::CannotWrite, {FullPath(FPath)}));
}

void TIniFile::WriteInteger(const std::string &section, const std::string &key, int value) const {
  WriteString(section, key, std::to_string(value));
}

} // namespace lorvane
