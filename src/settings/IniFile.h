#pragma once
// The profile (INI) file. Every call of TIniFile opens the file, does its work and releases
// it: nothing is cached. TIniSnapshot reads the file once for the many reads of a load.
// Names are matched without regard to case; the first match wins. Text is UTF-8 here; the
// file is CP932 or UTF-8 (see ProfileEncoding.h) and keeps its encoding.
#include <optional>
#include <string>

#include "ProfileEncoding.h"
#include "SafeFile.h"

namespace lorvane {

// A profile's bytes held in memory, with the same reads as TIniFile.
class TIniSnapshot {
public:
  TIniSnapshot() = default;
  explicit TIniSnapshot(std::string bytes);

  // The trimmed value, cut to 2047 bytes; nullopt for a missing section or key.
  std::optional<std::string> ReadRaw(const std::string &section, const std::string &key) const;
  // The value's own bytes in the file (after the same trim and cut).
  std::optional<std::string> ReadStored(const std::string &section, const std::string &key) const;
  // The value, or def when the key is absent (an empty value gives "").
  std::string ReadString(const std::string &section, const std::string &key, const std::string &def) const;
  // Decimal, or hexadecimal after "0x", "0X" or "$"; def when absent or not a number.
  int ReadInteger(const std::string &section, const std::string &key, int def) const;

  TProfileEncoding Encoding() const { return Classified().Encoding; }

private:
  std::string FBytes;
  // Classified on each use: a view into FBytes must not outlive a copy of the snapshot.
  TProfileBytes Classified() const { return ClassifyProfile(FBytes); }
};

// Why a file that is there could not be read: a folder, a FIFO or device, too large, or
// what the system said.
std::string ReadFailureReason(const TFileReadResult &read);
// The user's text for a settings file that is there but cannot be read, with the reason.
std::string SettingsReadProblem(const std::string &path, const TFileReadResult &read);

class TIniFile {
public:
  explicit TIniFile(std::string path) : FPath(std::move(path)) {}
  const std::string &Path() const { return FPath; }

  // The trimmed value, cut to 2047 bytes; nullopt for a missing file, section or key.
  std::optional<std::string> ReadRaw(const std::string &section, const std::string &key) const;
  // The value, or def when the key is absent (an empty value gives "").
  std::string ReadString(const std::string &section, const std::string &key, const std::string &def) const;
  // Decimal, or hexadecimal after "0x", "0X" or "$"; def when absent or not a number.
  int ReadInteger(const std::string &section, const std::string &key, int def) const;

  // Writes one key, leaving every other byte of the file as it was; creates the file,
  // section or key when absent. A value the file already holds as this same text keeps
  // its bytes: only a changed text is encoded anew. Throws EUserError("<path> に書き込めません").
  void WriteString(const std::string &section, const std::string &key, const std::string &value) const;
  void WriteInteger(const std::string &section, const std::string &key, int value) const;

private:
  std::string FPath;
  TIniSnapshot Read() const;
};

} // namespace lorvane
