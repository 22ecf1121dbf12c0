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
                    TDecodeCase{"UndefinedByte", "a\x80z", "a\xEF\xBF\xBDz"},
                    TDecodeCase{"LeadByteAtEnd", "ab\x83", "ab\xEF\xBF\xBD"},
                    TDecodeCase{"BadTrailByte", "\x83\x0A", "\xEF\xBF\xBD\x0A"}),
    [](const auto& info) { return std::string(info.param.Name); });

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
                    TRefCase{"TooManyDigits", "&#00000000233;", "&#00000000233;"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextCodecTest, EveryWellFormedTextComesBackThroughCp932) {
  for (std::string text : {"テスト", "café 😀", "¥〜−‖¬—", "日本語 abc ｱｲｳ ①", "\t\\~"}) {
    EXPECT_EQ(DecodeCharRefs(Cp932ToUtf8(Utf8ToCp932(text))), text) << text;
  }
}

} // namespace
} // namespace lorvane
