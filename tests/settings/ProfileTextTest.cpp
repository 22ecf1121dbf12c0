/*
 * Checks the functions that work on INI text held in memory: finding a value, setting one, and
 * parsing a number. No file is involved, so each case is a row of input and expected output, run
 * by a parameterised suite per table. Finding and cutting depend on where characters begin and
 * end, so they are tested with CP932 bytes, which the call without an encoding expects, and again
 * with peUtf8. Setting is compared on the complete text, which shows that the other lines keep
 * their bytes.
 */
#include "ProfileText.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

// Shared by the CP932 suite and the UTF-8 suite further down, which differ in the encoding they
// pass.
struct TFindCase {
  const char* Name;
  std::string Text;
  std::string Section;
  std::string Key;
  // nullopt means that the key was not found; an empty string means that it is there without a
  // value.
  std::optional<std::string> Expected;
};
// The case's name in test names and failure messages.
void PrintTo(const TFindCase &c, std::ostream *os) { *os << c.Name; }

class FindProfileValueTest : public testing::TestWithParam<TFindCase> {};

TEST_P(FindProfileValueTest, FindsThisValue) {
  const TFindCase& c = GetParam();
  EXPECT_EQ(FindProfileValue(c.Text, c.Section, c.Key), c.Expected);
}

// The search ends with the first matching section: with [A] holding k and a later [a] holding j,
// looking for j gives nullopt. A line is split at its first equals sign, so F=<font size=4> keeps
// the second one. Blanks go from both ends of names and values, but those inside "v  w" stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindProfileValueTest,
    testing::Values(
        TFindCase{"Plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        TFindCase{"NamesIgnoreCase", "[wInDoW]\r\nLEFT=5\r\n", "Window", "left", "5"},
        TFindCase{"FirstKeyWins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        TFindCase{"FirstSectionWins", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "1"},
        TFindCase{"OnlyTheFirstSectionIsSearched", "[A]\r\nk=1\r\n[a]\r\nj=2\r\n", "A", "j", std::nullopt},
        TFindCase{"BlanksTrimmed", "  [ A ]  \r\n \t k \t=  v  w \t\r\n", "A", "k", "v  w"},
        TFindCase{"EmptyValue", "[A]\r\nk=\r\n", "A", "k", ""},
        TFindCase{"BlankValue", "[A]\r\nk=  \t\r\n", "A", "k", ""},
        TFindCase{"EqualsInValue", "[A]\r\nF=<font size=4>\r\n", "A", "F", "<font size=4>"},
        TFindCase{"MissingSection", "[A]\r\nk=1\r\n", "B", "k", std::nullopt},
        TFindCase{"MissingKey", "[A]\r\nk=1\r\n", "A", "j", std::nullopt},
        TFindCase{"KeyOfTheNextSection", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", std::nullopt},
        TFindCase{"CommentIsNoKey", "[A]\r\n;k=1\r\n  ; k=3\r\nk=2\r\n", "A", "k", "2"},
        TFindCase{"LineFeedsOnly", "[A]\nk=v\n", "A", "k", "v"},
        TFindCase{"NoBreakAtEnd", "[A]\r\nk=v", "A", "k", "v"},
        TFindCase{"KeyBeforeAnySection", "k=0\r\n[A]\r\nk=1\r\n", "A", "k", "1"},
        TFindCase{"EmptyText", "", "A", "k", std::nullopt},
        // "ー" is 81 5B: its second byte is "[" and must not end the section name.
        TFindCase{"BracketAsSecondByte", "[\x81\x5B]\r\nk=1\r\n", "\x81\x5B", "k", "1"},
        // 83 41 ("ア") and 83 61 are two characters: a second byte is never case-folded.
        TFindCase{"SecondByteNotFolded", "[\x83\x41]\r\nk=1\r\n", "\x83\x61", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TCutCase {
  const char* Name;
  // Just the value; the test wraps it in a section and a key.
  std::string Stored;
  std::string Expected;
};
// The case's name in test names and failure messages.
void PrintTo(const TCutCase &c, std::ostream *os) { *os << c.Name; }

class ProfileValueCutTest : public testing::TestWithParam<TCutCase> {};

TEST_P(ProfileValueCutTest, CutsToThis) {
  EXPECT_EQ(FindProfileValue("[A]\r\nk=" + GetParam().Stored + "\r\n", "A", "k"), GetParam().Expected);
}

// Two bytes in CP932, written as escapes because this source text is UTF-8.
const std::string A = "\x82\xA0"; // "あ"

// The limit is 2047 bytes and a character is not split: 2045 + 2 = 2047 keeps the double-byte one,
// 2046 + 2 = 2048 drops it. Leading blanks go first; if they counted, the last case would keep
// 2044 letters, not 2047.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileValueCutTest,
    testing::Values(TCutCase{"Long", std::string(3000, 'x'), std::string(2047, 'x')},
                    TCutCase{"Exactly2047", std::string(2047, 'x'), std::string(2047, 'x')},
                    TCutCase{"DoubleByteEndsAt2047", std::string(2045, 'x') + A + "yyy",
                             std::string(2045, 'x') + A},
                    TCutCase{"DoubleByteWouldBeSplit", std::string(2046, 'x') + A + "yyy",
                             std::string(2046, 'x')},
                    TCutCase{"AllDoubleByte", [] {
                               std::string s;
                               // 1500 characters make 3000 bytes, well over the limit.
                               for (int i = 0; i < 1500; ++i) s += A;
                               return s;
                             }(),
                             [] {
                               std::string s;
                               // 1023 characters make 2046 bytes. One more would need 2048, so the
                               // result ends a byte short of the limit.
                               for (int i = 0; i < 1023; ++i) s += A;
                               return s;
                             }()},
                    TCutCase{"TrimmedBeforeCut", "   " + std::string(3000, 'x'), std::string(2047, 'x')}),
    [](const auto& info) { return std::string(info.param.Name); });

class Utf8ProfileValueTest : public testing::TestWithParam<TFindCase> {};

TEST_P(Utf8ProfileValueTest, FindsThisValue) {
  const TFindCase& c = GetParam();
  // The encoding is the one difference from FindProfileValueTest.
  EXPECT_EQ(FindProfileValue(c.Text, c.Section, c.Key, peUtf8), c.Expected);
}

const std::string Autumn = "秋"; // E7 A7 8B

// The same 2047-byte limit with a three-byte character: 2044 + 3 fits exactly, while 2045 + 3 =
// 2048 drops the whole character. Of two stray bytes after 2046 letters, the first still fits and
// the second is cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ProfileValueTest,
    testing::Values(
        TFindCase{"Plain", "[HTMLTitle]\r\nTitle=秋の写真\r\n", "htmltitle", "TITLE", "秋の写真"},
        // A7 8B would be a CP932 lead byte and "]": in UTF-8 the bracket ends the name.
        TFindCase{"BracketAfterCharacter", "[" + Autumn + "]\r\nk=1\r\n", Autumn, "k", "1"},
        // "é" (C3 A9) followed by a letter: the letter is still folded.
        TFindCase{"LetterAfterCharacterFolded", "[\xC3\xA9K]\r\nk=1\r\n", "\xC3\xA9k", "k", "1"},
        TFindCase{"CutBeforeCharacterAcross2047", "[A]\r\nk=" + std::string(2045, 'x') + Autumn + "\r\n", "A",
                  "k", std::string(2045, 'x')},
        TFindCase{"CharacterEndsAt2047", "[A]\r\nk=" + std::string(2044, 'x') + Autumn + "yy\r\n", "A", "k",
                  std::string(2044, 'x') + Autumn},
        // A byte that is no character counts as one byte of its own.
        TFindCase{"StrayByteCountsAlone", "[A]\r\nk=" + std::string(2046, 'x') + "\x80\x80\r\n", "A", "k",
                  std::string(2046, 'x') + "\x80"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TSetCase {
  const char* Name;
  // Before and After are complete texts, so a change to an unrelated line fails the case.
  std::string Before;
  std::string Section;
  std::string Key;
  std::string Value;
  std::string After;
};
// The case's name in test names and failure messages.
void PrintTo(const TSetCase &c, std::ostream *os) { *os << c.Name; }

class SetProfileValueTest : public testing::TestWithParam<TSetCase> {};

TEST_P(SetProfileValueTest, GivesThisText) {
  const TSetCase& c = GetParam();
  EXPECT_EQ(SetProfileValue(c.Before, c.Section, c.Key, c.Value), c.After);
}

// Holds what a rewrite could easily disturb: uneven blanks, a commented-out key, a value with an
// equals sign, a line without one, and repeated blank lines.
const std::string Busy = "; settings\r\n"
                         "\r\n"
                         "[Window]\r\n"
                         "Left = 10\r\n"
                         "  top=20  \r\n"
                         ";Width=3\r\n"
                         "\r\n"
                         "[Mystery]\r\n"
                         "Colour=Blue=Green\r\n"
                         "garbage line\r\n"
                         "\r\n"
                         "\r\n"
                         "[Make]\r\n"
                         "HTML=1\r\n";

// A replaced line takes the caller's spelling and CR LF, even among LF lines. A new key goes after
// the section's last key, or after the header if it has none: Width lands below top=20 and above
// ;Width=3, which is a comment and no match. A missing final break is added before anything is
// appended. In a value each CR or LF becomes a blank, so "a", CR LF, "[B]" gives two blanks
// between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetProfileValueTest,
    testing::Values(
        TSetCase{"ReplaceKeepsEverythingElse", Busy, "window", "TOP", "7",
                 "; settings\r\n\r\n[Window]\r\nLeft = 10\r\nTOP=7\r\n;Width=3\r\n\r\n[Mystery]\r\n"
                 "Colour=Blue=Green\r\ngarbage line\r\n\r\n\r\n[Make]\r\nHTML=1\r\n"},
        TSetCase{"NewKeyAfterLastKeyBeforeComment", Busy, "Window", "Width", "3",
                 "; settings\r\n\r\n[Window]\r\nLeft = 10\r\n  top=20  \r\nWidth=3\r\n;Width=3\r\n\r\n"
                 "[Mystery]\r\nColour=Blue=Green\r\ngarbage line\r\n\r\n\r\n[Make]\r\nHTML=1\r\n"},
        TSetCase{"NewKeyBeforeTrailingBlankLines", Busy, "Mystery", "Shape", "",
                 "; settings\r\n\r\n[Window]\r\nLeft = 10\r\n  top=20  \r\n;Width=3\r\n\r\n[Mystery]\r\n"
                 "Colour=Blue=Green\r\nShape=\r\ngarbage line\r\n\r\n\r\n[Make]\r\nHTML=1\r\n"},
        TSetCase{"NewKeyInLastSection", Busy, "Make", "Web", "2", Busy + "Web=2\r\n"},
        TSetCase{"NewSectionAtEnd", Busy, "Color", "Back", "255", Busy + "[Color]\r\nBack=255\r\n"},
        TSetCase{"NewSectionAfterMissingBreak", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        TSetCase{"NewKeyAfterLastLineWithoutBreak", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        TSetCase{"NewKeyAfterHeaderWithoutBreak", "[A]", "A", "y", "2", "[A]\r\ny=2\r\n"},
        TSetCase{"NewKeyInEmptySection", "[A]\r\n\r\n[B]\r\n", "A", "y", "2", "[A]\r\ny=2\r\n\r\n[B]\r\n"},
        TSetCase{"ReplaceLastLineWithoutBreak", "[A]\r\nx=1", "A", "x", "2", "[A]\r\nx=2\r\n"},
        TSetCase{"EmptyText", "", "HTMLSet", "Set", "0", "[HTMLSet]\r\nSet=0\r\n"},
        TSetCase{"LineFeedFileKeepsItsOtherLines", "[A]\nx=1\ny=2\n", "A", "x", "5", "[A]\nx=5\r\ny=2\n"},
        TSetCase{"FirstOfTwoSections", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", "3",
                 "[A]\r\nx=3\r\n[a]\r\nx=2\r\n"},
        TSetCase{"KeyBeforeAnySectionUntouched", "x=1\r\n", "A", "x", "2", "x=1\r\n[A]\r\nx=2\r\n"},
        // A line break in a value would start a new key or section.
        TSetCase{"LineBreaksInValue", "", "A", "x", "a\r\n[B]\nb", "[A]\r\nx=a  [B] b\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TIntegerCase {
  const char* Name;
  std::string Text;
  // nullopt stands for text that is no number, which leaves the choice of a default to the caller.
  std::optional<int> Expected;
};
// The case's name in test names and failure messages.
void PrintTo(const TIntegerCase &c, std::ostream *os) { *os << c.Name; }

class ParseProfileIntegerTest : public testing::TestWithParam<TIntegerCase> {};

TEST_P(ParseProfileIntegerTest, GivesThisNumber) {
  EXPECT_EQ(ParseProfileInteger(GetParam().Text), GetParam().Expected);
}

// The complete text must be a number, so "12abc" and "1 2" give nullopt. Decimal must fit a 32-bit
// int, but hexadecimal gives the bit pattern: 0xFFFFFFFF is -1, while 2147483648 is refused. 0X5a
// is 5 * 16 + 10 = 90, and a sign before hexadecimal is refused. Min is written as a subtraction
// because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseProfileIntegerTest,
    testing::Values(TIntegerCase{"Zero", "0", 0}, TIntegerCase{"Decimal", "123", 123},
                    TIntegerCase{"Negative", "-5", -5}, TIntegerCase{"Plus", "+7", 7},
                    TIntegerCase{"LeadingZeros", "0080", 80}, TIntegerCase{"HexLower", "0x50", 80},
                    TIntegerCase{"HexUpperX", "0X5a", 90}, TIntegerCase{"Dollar", "$50", 80},
                    TIntegerCase{"DollarLetters", "$fF", 255}, TIntegerCase{"HexAllOnes", "0xFFFFFFFF", -1},
                    TIntegerCase{"Max", "2147483647", 2147483647},
                    TIntegerCase{"Min", "-2147483648", -2147483647 - 1},
                    TIntegerCase{"TooLarge", "2147483648", std::nullopt},
                    TIntegerCase{"FarTooLarge", "99999999999999999999999", std::nullopt},
                    TIntegerCase{"HexTooLong", "0x123456789", std::nullopt},
                    TIntegerCase{"TrailingLetters", "12abc", std::nullopt},
                    TIntegerCase{"Word", "abc", std::nullopt}, TIntegerCase{"Empty", "", std::nullopt},
                    TIntegerCase{"HexPrefixOnly", "0x", std::nullopt},
                    TIntegerCase{"DollarOnly", "$", std::nullopt}, TIntegerCase{"SignOnly", "-", std::nullopt},
                    TIntegerCase{"Fraction", "1.5", std::nullopt},
                    TIntegerCase{"BadHexDigit", "0x1G", std::nullopt},
                    TIntegerCase{"SignedHex", "-0x5", std::nullopt},
                    TIntegerCase{"InnerBlank", "1 2", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
