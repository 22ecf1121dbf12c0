#include "TextCodec.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

struct TEncodeCase {
  const char* Name;
  std::string Utf8;
  std::string Cp932;
};
// The case's name in test names and failure messages.
void PrintTo(const TEncodeCase &c, std::ostream *os) { *os << c.Name; }

class Utf8ToCp932Test : public testing::TestWithParam<TEncodeCase> {};

TEST_P(Utf8ToCp932Test, GivesTheseBytes) { EXPECT_EQ(Utf8ToCp932(GetParam().Utf8), GetParam().Cp932); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp932Test,
    testing::Values(TEncodeCase{"Ascii", "Lorvane 1.40 \\~", "Lorvane 1.40 \\~"},
                    TEncodeCase{"Katakana", "テスト", "\x83\x65\x83\x58\x83\x67"},
                    TEncodeCase{"Kanji", "日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
                    TEncodeCase{"Times", "×", "\x81\x7E"},
                    TEncodeCase{"HalfWidthKana", "ｱ", "\xB1"},
                    TEncodeCase{"AccentedLetter", "café", "caf&#233;"},
                    TEncodeCase{"Emoji", "a😀b", "a&#128512;b"},
                    // Only exact table entries: ¥ would otherwise come back as a backslash.
                    TEncodeCase{"YenIsNotBackslash", "¥100", "&#165;100"},
                    TEncodeCase{"StrayContinuationByte", "a\x80z", "a&#65533;z"},
                    TEncodeCase{"InvalidLeadByte", "a\xFFz", "a&#65533;z"},
                    TEncodeCase{"CutSequenceAtEnd", "a\xE3\x83", "a&#65533;&#65533;"},
                    TEncodeCase{"Overlong", "\xC0\xAF", "&#65533;&#65533;"},
                    TEncodeCase{"Surrogate", "\xED\xA0\x80", "&#65533;&#65533;&#65533;"},
                    TEncodeCase{"AboveUnicode", "\xF4\x90\x80\x80", "&#65533;&#65533;&#65533;&#65533;"},
                    // A byte of the settings file that was no character goes back as it was.
                    TEncodeCase{"HeldBytes", "a\xEE\xBE\x80z\xEE\xBF\xBF", "a\x80z\xFF"},
                    TEncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TDecodeCase {
  const char* Name;
  std::string Cp932;
  std::string Utf8;
};
// The case's name in test names and failure messages.
void PrintTo(const TDecodeCase &c, std::ostream *os) { *os << c.Name; }

class Cp932ToUtf8Test : public testing::TestWithParam<TDecodeCase> {};

TEST_P(Cp932ToUtf8Test, GivesThisText) { EXPECT_EQ(Cp932ToUtf8(GetParam().Cp932), GetParam().Utf8); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932ToUtf8Test,
    testing::Values(TDecodeCase{"Katakana", "\x83\x65\x83\x58\x83\x67", "テスト"},
                    TDecodeCase{"Backslash", "C:\\a", "C:\\a"},
                    TDecodeCase{"ReferenceStays", "caf&#233;", "caf&#233;"},
                    // Bytes that are no CP932 character are held as U+EF00 + byte.
                    TDecodeCase{"UndefinedByte", "a\x80z", "a\xEE\xBE\x80z"},
                    TDecodeCase{"LeadByteAtEnd", "ab\x83", "ab\xEE\xBE\x83"},
                    TDecodeCase{"BadTrailByte", "\x83\x0A", "\xEE\xBE\x83\x0A"},
                    TDecodeCase{"HighBytes", "\xA0\xFD\xFE\xFF",
                                "\xEE\xBE\xA0\xEE\xBF\xBD\xEE\xBF\xBE\xEE\xBF\xBF"},
                    // A lead byte whose pair is no character is held with its second byte:
                    // the "x" stays itself instead of pairing with the second EE.
                    TDecodeCase{"LeadBytePairHeldWhole", "\xEE\xEEx", "\xEE\xBF\xAE\xEE\xBF\xAEx"},
                    TDecodeCase{"LeadByteWithAsciiSecond", "\xFC\x50z", "\xEE\xBF\xBCPz"},
                    // Both codes of a character read as that character.
                    TDecodeCase{"NecRow13", "\x87\x90", "≒"}, TDecodeCase{"Standard", "\x81\xE0", "≒"},
                    TDecodeCase{"NecSelectedIbm", "\xEE\xEF", "ⅰ"}, TDecodeCase{"Ibm", "\xFA\x40", "ⅰ"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_P(Cp932ToUtf8Test, HeldBytesGoBackAsTheyWere) {
  const std::string text = Cp932ToUtf8(GetParam().Cp932);
  // The duplicates are written with the standard code; every other case byte for byte.
  const std::string name = GetParam().Name;
  if (name == "NecRow13" || name == "NecSelectedIbm") return;
  EXPECT_EQ(Utf8ToCp932(text), GetParam().Cp932);
  EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(text)), text);
}

struct TRefCase {
  const char* Name;
  std::string In;
  std::string Out;
};
// The case's name in test names and failure messages.
void PrintTo(const TRefCase &c, std::ostream *os) { *os << c.Name; }

class DecodeCharRefsTest : public testing::TestWithParam<TRefCase> {};

TEST_P(DecodeCharRefsTest, GivesThisText) { EXPECT_EQ(DecodeCharRefs(GetParam().In), GetParam().Out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCharRefsTest,
    testing::Values(TRefCase{"Accent", "caf&#233;", "café"}, TRefCase{"Emoji", "&#128512;!", "😀!"},
                    TRefCase{"AfterAmpersand", "&&#233;", "&é"},
                    // A character CP932 holds was never encoded as a reference: keep the text.
                    TRefCase{"LessThanStays", "&#60;b>", "&#60;b>"},
                    TRefCase{"KanjiStays", "&#26085;", "&#26085;"},
                    TRefCase{"LeadingZeroStays", "&#0233;", "&#0233;"},
                    TRefCase{"NoSemicolon", "&#233 x", "&#233 x"},
                    TRefCase{"AtEnd", "x&#233", "x&#233"}, TRefCase{"Bare", "&#", "&#"},
                    TRefCase{"Hex", "&#xE9;", "&#xE9;"},
                    TRefCase{"BeyondUnicode", "&#1114112;", "&#1114112;"},
                    TRefCase{"Surrogate", "&#55296;", "&#55296;"},
                    TRefCase{"TooManyDigits", "&#00000000233;", "&#00000000233;"},
                    // U+EF80 holds the byte 0x80: the encoder never writes it as a reference.
                    TRefCase{"HeldByteCodeStays", "&#61312;", "&#61312;"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TStoredUtf8Case {
  const char* Name;
  std::string Stored;
  std::string Text;
};
// The case's name in test names and failure messages.
void PrintTo(const TStoredUtf8Case &c, std::ostream *os) { *os << c.Name; }

class StoredUtf8Test : public testing::TestWithParam<TStoredUtf8Case> {};

TEST_P(StoredUtf8Test, ReadsAsThisTextAndWritesBack) {
  EXPECT_EQ(StoredUtf8ToText(GetParam().Stored), GetParam().Text);
  EXPECT_EQ(TextToStoredUtf8(GetParam().Text, true), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredUtf8Test,
    testing::Values(TStoredUtf8Case{"Japanese", "秋の写真 café 😀", "秋の写真 café 😀"},
                    TStoredUtf8Case{"StrayByte", "a\x80z", "a\xEE\xBE\x80z"},
                    TStoredUtf8Case{"Cp932InUtf8", "\x8F\x48!", "\xEE\xBE\x8F\x48!"},
                    TStoredUtf8Case{"CutCharacter", "x\xE7\xA7", "x\xEE\xBF\xA7\xEE\xBE\xA7"},
                    TStoredUtf8Case{"Surrogate", "\xED\xA0\x80", "\xEE\xBF\xAD\xEE\xBE\xA0\xEE\xBE\x80"},
                    TStoredUtf8Case{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextCodecTest, Utf8WithoutRawBytesStaysWellFormed) {
  EXPECT_EQ(TextToStoredUtf8("a\xEE\xBE\x80z", false), "a\xEE\xBE\x80z");
  EXPECT_EQ(TextToStoredUtf8("a\x80z\xE7", false), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
  EXPECT_EQ(TextToStoredUtf8("a\x80z", true), "a\xEF\xBF\xBDz");
}

TEST(TextCodecTest, EveryWellFormedTextComesBackThroughCp932) {
  for (std::string text : {"テスト", "café 😀", "¥〜−‖¬—", "日本語 abc ｱｲｳ ①", "\t\\~"}) {
    EXPECT_EQ(DecodeCharRefs(Cp932ToUtf8(Utf8ToCp932(text))), text) << text;
  }
}

// File names as bytes: which are UTF-8, how the page shows the others, how they read.
struct TNameCase {
  const char* Name;
  std::string Bytes;
  bool Utf8;
  std::string PageBytes; // Cp932OrQuestionMarks
  std::string Readable;  // ReadableName
};
// The case's name in test names and failure messages.
void PrintTo(const TNameCase &c, std::ostream *os) { *os << c.Name; }

class FileNameBytesTest : public testing::TestWithParam<TNameCase> {};

TEST_P(FileNameBytesTest, ClassifiesShowsAndReads) {
  EXPECT_EQ(IsValidUtf8(GetParam().Bytes), GetParam().Utf8);
  if (!GetParam().Utf8) {
    EXPECT_EQ(Cp932OrQuestionMarks(GetParam().Bytes), GetParam().PageBytes);
  }
  EXPECT_EQ(ReadableName(GetParam().Bytes), GetParam().Readable);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameBytesTest,
    testing::Values(TNameCase{"Ascii", "a b.jpg", true, "", "a b.jpg"},
                    TNameCase{"Utf8Japanese", "写真.jpg", true, "", "写真.jpg"},
                    TNameCase{"Cp932Photo", "\x8E\xCA\x90\x5E.jpg", false, "\x8E\xCA\x90\x5E.jpg", "写真.jpg"},
                    // The second byte of 表 is a backslash: still one character.
                    TNameCase{"Cp932WithBackslashTrail", "\x95\x5C.jpg", false, "\x95\x5C.jpg", "表.jpg"},
                    TNameCase{"HalfWidthKana", "\xB1.jpg", false, "\xB1.jpg", "ｱ.jpg"},
                    TNameCase{"NeitherUtf8NorCp932", "a\xFF\x80" "b.jpg", false, "a??b.jpg",
                              "a\xEF\xBF\xBD\xEF\xBF\xBD" "b.jpg"},
                    TNameCase{"CutDoubleByteAtEnd", "x.jpg\x8E", false, "x.jpg?", "x.jpg\xEF\xBF\xBD"},
                    TNameCase{"LeadByteWithoutTrail", "\x8E a.jpg", false, "? a.jpg", "\xEF\xBF\xBD a.jpg"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
