#pragma once
// Whole-file reads and crash-safe replacement of a file's contents.
#include <string>
#include <string_view>

namespace lorvane {

enum TFileRead { frOk, frAbsent, frFailed };

// frAbsent when the file or a folder on its path does not exist; frFailed when it exists
// but cannot be read as a regular file (a folder in its place, no permission).
TFileRead ReadWholeFile(const std::string &path, std::string &bytes);

// Writes the bytes to a new file in the same folder and renames it over `path`, so the
// file is either the old one or the new one, never half written. An existing file keeps
// its mode (and, where allowed, its owner); a symbolic link keeps pointing at it. An
// existing file that may not be written is refused. False on any failure.
bool ReplaceFileContents(const std::string &path, std::string_view bytes);

} // namespace lorvane
