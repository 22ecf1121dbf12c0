#include "IniFile.h"

#include "MessageText.h"
#include "ProfileText.h"
#include "TextCodec.h"
#include "UserError.h"

#include <cstring>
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

TIniSnapshot::TIniSnapshot(std::string bytes) : FBytes(std::move(bytes)) {}

std::optional<std::string> TIniSnapshot::ReadStored(const std::string &section,
                                                    const std::string &key) const {
  const TProfileBytes file = Classified();
  return FindProfileValue(file.Body, TextToStored(section, file), TextToStored(key, file), file.Encoding);
}

std::optional<std::string> TIniSnapshot::ReadRaw(const std::string &section, const std::string &key) const {
  auto value = ReadStored(section, key);
  if (!value) return std::nullopt;
  // References are decoded in a UTF-8 file too: it may have been a CP932 file before an
  // editor added the first non-ASCII character.
  return DecodeCharRefs(StoredToText(*value, Classified()));
}

std::string TIniSnapshot::ReadString(const std::string &section, const std::string &key,
                                     const std::string &def) const {
  auto value = ReadRaw(section, key);
  return value ? *value : def;
}

int TIniSnapshot::ReadInteger(const std::string &section, const std::string &key, int def) const {
  auto value = ReadRaw(section, key);
  if (!value) return def;
  return ParseProfileInteger(*value).value_or(def);
}

std::string ReadFailureReason(const TFileReadResult &read) {
  switch (read.Failure) {
  case rfFolder:
    return MessageText(msg::ReasonFolder);
  case rfNotRegular:
    return MessageText(msg::ReasonNotRegular);
  case rfTooLarge:
    return MessageText(msg::ReasonTooLarge);
  case rfSystem:
  case rfNone:
    break;
  }
  return std::strerror(read.Error);
}

std::string SettingsReadProblem(const std::string &path, const TFileReadResult &read) {
  return MessageText(msg::SettingsUnreadable, {FullPath(path), ReadFailureReason(read)});
}

TIniSnapshot TIniFile::Read() const {
  std::string bytes;
  if (ReadSettingsBytes(FPath, bytes) != frOk) bytes.clear();
  return TIniSnapshot(std::move(bytes));
}

std::optional<std::string> TIniFile::ReadRaw(const std::string &section, const std::string &key) const {
  return Read().ReadRaw(section, key);
}

std::string TIniFile::ReadString(const std::string &section, const std::string &key,
                                 const std::string &def) const {
  return Read().ReadString(section, key, def);
}

int TIniFile::ReadInteger(const std::string &section, const std::string &key, int def) const {
  return Read().ReadInteger(section, key, def);
}

void TIniFile::WriteString(const std::string &section, const std::string &key,
                           const std::string &value) const {
  std::string bytes;
  // A file that exists but cannot be read is never replaced: its other keys would be lost.
  if (ReadSettingsBytes(FPath, bytes) == frFailed)
    throw EUserError(MessageText(msg::CannotWrite, {FullPath(FPath)}));
  // The file keeps its encoding (and its byte-order mark); a new file is CP932.
  TProfileBytes file = ClassifyProfile(bytes);
  const std::string storedSection = TextToStored(section, file);
  const std::string storedKey = TextToStored(key, file);
  // A character with two CP932 codes (NEC row 13, the NEC-selected IBM rows, the IBM rows)
  // reads as one text either way: a text the user did not change keeps the code the file has.
  std::string stored;
  auto old = FindProfileValue(file.Body, storedSection, storedKey, file.Encoding);
  if (old && DecodeCharRefs(StoredToText(*old, file)) == value)
    stored = *old;
  else
    stored = TextToStored(value, file);
  std::string body = SetProfileValue(file.Body, storedSection, storedKey, stored, file.Encoding);
  if (!ReplaceFileContents(FPath, WithByteOrderMark(file, body)))
    throw EUserError(MessageText(msg::CannotWrite, {FullPath(FPath)}));
}

void TIniFile::WriteInteger(const std::string &section, const std::string &key, int value) const {
  WriteString(section, key, std::to_string(value));
}

} // namespace lorvane
