#pragma once
// Whole-file reads and crash-safe replacement of a file's contents.
#include <string>
#include <string_view>

namespace lorvane {

enum TFileRead { frOk, frAbsent, frFailed };

// Why a read failed: the system's error, or a file that is no regular file or too long.
enum TReadFailure { rfNone, rfSystem, rfFolder, rfNotRegular, rfTooLarge };

struct TFileReadResult {
  TFileRead Result = frOk;
  TReadFailure Failure = rfNone;
  int Error = 0; // errno, for rfSystem
  operator TFileRead() const { return Result; }
};

// The settings file has no use for more: a larger one is refused, not read.
constexpr size_t MaxSettingsFileBytes = size_t{1} << 20;

// frAbsent when the file or a folder on its path does not exist; frFailed when it exists
// but cannot be read as a regular file (a folder, a FIFO or a device in its place, no
// permission) or holds more than maxBytes. Never blocks on a FIFO.
TFileReadResult ReadWholeFile(const std::string &path, std::string &bytes,
                              size_t maxBytes = MaxSettingsFileBytes);

// Every read of a settings file goes through this one function, so a test can count them.
using TFileReader = TFileReadResult (*)(const std::string &path, std::string &bytes, size_t maxBytes);
TFileReadResult ReadSettingsBytes(const std::string &path, std::string &bytes);
// Puts `reader` in place of ReadWholeFile and returns the one it replaces.
TFileReader SetSettingsFileReader(TFileReader reader);

// Writes the bytes to a new file in the same folder and renames it over `path`, so the
// file is either the old one or the new one, never half written. An existing file keeps
// its mode (and, where allowed, its owner); a symbolic link keeps pointing at it. An
// existing file that may not be written is refused. False on any failure.
bool ReplaceFileContents(const std::string &path, std::string_view bytes);

} // namespace lorvane
