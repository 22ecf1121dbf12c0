#pragma once
// What the fuzz targets share: a scratch folder for targets that need files, and a check
// that reports a broken property as a crash, so libFuzzer keeps the input.
#include <cstddef>
#include <string>
#include <string_view>

namespace lorvane::fuzz {

// A folder of this process, in memory where the system offers it (no disk writes per run);
// removed at exit.
const std::string &ScratchFolder();
// Writes the bytes to ScratchFolder()/name, replacing it; returns the path.
std::string WriteScratchFile(const std::string &name, std::string_view bytes);
std::string ReadFileBytes(const std::string &path);

// Prints the message and aborts when the condition does not hold.
void Check(bool condition, const char *what);

// Whether the text is one line as a caption is: the shortest forms of UTF-8 characters, no
// control character, no blank at either end nor two together, at most maxBytes.
bool IsOneLine(std::string_view text, size_t maxBytes);

} // namespace lorvane::fuzz
