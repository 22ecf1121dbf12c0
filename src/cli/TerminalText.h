#pragma once
// Names and texts made safe for a terminal: a file name may hold any byte but "/" and NUL,
// and an escape sequence in one would reach the terminal as a command (a new title, a
// cleared screen) if printed raw.
#include <string>

namespace lorvane {

// The text with each control character written out: ESC as "\e", the others (C0, DEL and
// the C1 controls U+0080 to U+009F) as "\xNN" with two hexadecimal digits, the C1 controls
// by their code point; the bidirectional formatting characters (U+202A to U+202E, U+2066 to
// U+2069) as "\uNNNN". A backslash stays as it is. With lineEnds, "\n" is kept: for texts
// whose lines are Lorvane's own.
std::string TerminalText(const std::string &text, bool lineEnds = false);

} // namespace lorvane
