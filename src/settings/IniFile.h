#pragma once
// The profile (INI) file. Every call opens the file, does its work and releases it:
// nothing is cached. Names are matched without regard to case; the first match wins.
// Text is UTF-8 here; the file is CP932 or UTF-8 (see ProfileEncoding.h) and keeps its encoding.
#include <optional>
#include <string>

namespace lorvane {

class TIniFile {
public:
  explicit TIniFile(std::string path) : FPath(std::move(path)) {}
  const std::string& Path() const { return FPath; }

  // The trimmed value, cut to 2047 bytes; nullopt for a missing file, section or key.
  std::optional<std::string> ReadRaw(const std::string& section, const std::string& key) const;
  // The value, or def when the key is absent (an empty value gives "").
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, or hexadecimal after "0x", "0X" or "$"; def when absent or not a number.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;

  // Writes one key, leaving every other byte of the file as it was; creates the file,
  // section or key when absent. Throws EUserError("<path> に書き込めません").
  void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
  void WriteInteger(const std::string& section, const std::string& key, int value) const;

private:
  std::string FPath;
};

} // namespace lorvane
