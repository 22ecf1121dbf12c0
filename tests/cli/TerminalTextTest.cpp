// Names and texts on a terminal: control characters written out, everything else as it is.
#include "TerminalText.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// Label also becomes the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct TTerminalCase {
  const char *Label;
  std::string Text;
  // With true a \n stays as it is, with false it becomes \x0a; a \r is written out as \x0d either
  // way.
  bool LineEnds;
  // A C1 control is shown by its code point, not its UTF-8 bytes: C2 9B gives \x9b. A backslash
  // already in the text is not doubled, so Shown cannot always be turned back into Text.
  std::string Shown;
};
// Without this GoogleTest would print a failing case as the raw bytes of the struct.
void PrintTo(const TTerminalCase &c, std::ostream *os) { *os << c.Label; }

class TerminalTextTest : public ::testing::TestWithParam<TTerminalCase> {};

TEST_P(TerminalTextTest, EscapesControlCharacters) {
  EXPECT_EQ(TerminalText(GetParam().Text, GetParam().LineEnds), GetParam().Shown);
}

// The C1 literal is split after \x9b because a hex escape takes in every hex digit that follows,
// here the 2. In Cp932Bytes, 8E and 90 lie in the C1 range but are not valid UTF-8 there, so they
// pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalTextTest,
    ::testing::Values(
        TTerminalCase{"Plain", "a b.jpg", false, "a b.jpg"},
        TTerminalCase{"TitleAndClear", "a\x1b]0;PWNED\x07\x1b[2Jb.jpg", false,
                      "a\\e]0;PWNED\\x07\\e[2Jb.jpg"},
        TTerminalCase{"LineEndsInAName", "a\nb\rc\t.jpg", false, "a\\x0ab\\x0dc\\x09.jpg"},
        TTerminalCase{"LineEndsKept", "line one\nx\ry", true, "line one\nx\\x0dy"},
        TTerminalCase{"Delete", "a\x7f.jpg", false, "a\\x7f.jpg"},
        TTerminalCase{"C1ControlInUtf8",
                      "a\xc2\x9b"
                      "2J.jpg",
                      false, "a\\x9b2J.jpg"},
        TTerminalCase{"Latin1InUtf8", "caf\xc3\xa9 \xc2\xa0.jpg", false, "caf\xc3\xa9 \xc2\xa0.jpg"},
        TTerminalCase{"Japanese", "\xe7\x8c\xab.jpg", false, "\xe7\x8c\xab.jpg"},
        TTerminalCase{"Cp932Bytes", "\x8e\xca\x90\x5e.jpg", false, "\x8e\xca\x90\x5e.jpg"},
        TTerminalCase{"Backslash", "a\\e.jpg", false, "a\\e.jpg"},
        // "photo", U+202E, "gpj.exe" shows as "photoexe.jpg" when printed raw.
        TTerminalCase{"RightToLeftOverride", "photo\xe2\x80\xaegpj.exe", false, "photo\\u202egpj.exe"},
        TTerminalCase{"EmbeddingsAndIsolates",
                      "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
                      "a\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
                      false,
                      "\\u202a\\u202b\\u202c\\u202d"
                      "a\\u2066\\u2067\\u2068\\u2069"},
        // Their neighbours are no controls: a dash, the line separator, the word joiner.
        TTerminalCase{"NeighboursKept", "\xe2\x80\x94\xe2\x80\xa8\xe2\x81\xa0\xe2\x81\xaa", false,
                      "\xe2\x80\x94\xe2\x80\xa8\xe2\x81\xa0\xe2\x81\xaa"}),
    [](const ::testing::TestParamInfo<TTerminalCase> &info) { return std::string(info.param.Label); });

} // namespace
} // namespace lorvane
