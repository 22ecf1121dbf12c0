// The settings file's encoding as a user meets it: files written by a UTF-8 editor (with and
// without the byte-order mark), by the program (CP932) and ASCII-only ones, each loaded,
// written and carried onto the page; bytes that are no character kept exactly.
#include "AlbumSettings.h"
#include "IniFile.h"
#include "ProfileEncoding.h"
#include "TablePageWriter.h"
#include "TextCodec.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;

const TScreenMetrics Screen{1920, 1080, 800, 600};
const std::string Bom = "\xEF\xBB\xBF";

class SettingsEncodingFixture {
protected:
  TTestFolder Folder;
  std::string IniPath = Folder.Path("lorvane.ini");

  // The bytes between <TITLE> and </TITLE> of a page written by the real writer.
  std::string PageTitleBytes(const TAlbumSettings &s) {
    std::string pagePath = Folder.Path("page.htm");
    TTablePageWriter writer(s);
    writer.Open(pagePath);
    writer.WritePageHead();
    writer.Close();
    std::string page = ReadBytes(pagePath);
    size_t begin = page.find("<TITLE>");
    size_t end = page.find("</TITLE>");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "(no title)";
    return page.substr(begin + 7, end - begin - 7);
  }
};

// Real Japanese texts as a CP932 file holds them: none may be taken for UTF-8.
struct TJapaneseCase {
  const char *Name;
  std::string Text;
};
// The case's name in test names and failure messages.
void PrintTo(const TJapaneseCase &c, std::ostream *os) { *os << c.Name; }

class Cp932IsNotUtf8Test : public SettingsEncodingFixture, public testing::TestWithParam<TJapaneseCase> {};

TEST_P(Cp932IsNotUtf8Test, ReadsAsCp932) {
  const std::string stored = Utf8ToCp932(GetParam().Text);
  ASSERT_EQ(Cp932ToUtf8(stored), GetParam().Text) << "not a CP932 text";
  const std::string file = "[HTMLTitle]\r\nTitle=" + stored + "\r\n";
  EXPECT_FALSE(IsValidUtf8(stored));
  EXPECT_EQ(ClassifyProfile(file).Encoding, peCp932);
  WriteBytes(IniPath, file);
  EXPECT_EQ(LoadSettings(IniPath, Screen).Title, GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, Cp932IsNotUtf8Test,
    testing::Values(TJapaneseCase{"Autumn", "秋の写真"}, TJapaneseCase{"Kyoto", "京都・奈良の旅"},
                    TJapaneseCase{"SportsDay", "運動会 2024"}, TJapaneseCase{"Tower", "東京タワー"},
                    TJapaneseCase{"Person", "山田 太郎"}, TJapaneseCase{"Trip", "家族旅行（北海道）"},
                    TJapaneseCase{"Graduation", "卒業式の記念写真"}, TJapaneseCase{"Cherry", "桜"},
                    TJapaneseCase{"Brackets", "「夏休み」"}, TJapaneseCase{"FullWidth", "ＪＰＥＧ画像"},
                    TJapaneseCase{"Circled", "①②③"}, TJapaneseCase{"Address", "〒100-0001 東京都千代田区"},
                    TJapaneseCase{"HalfWidthKana", "ｶﾒﾗ"}, TJapaneseCase{"HalfWidthVoiced", "ﾃﾞｼﾞｶﾒ"},
                    TJapaneseCase{"Level2Kanji", "鮨と蕎麦"}, TJapaneseCase{"Hiragana", "おまつり"},
                    TJapaneseCase{"Katakana", "アルバム"}, TJapaneseCase{"Times", "640×480"},
                    TJapaneseCase{"Kanji", "漢字"}, TJapaneseCase{"Comment", "ｷﾞｬﾗﾘｰへようこそ！"}),
    [](const auto &info) { return std::string(info.param.Name); });

// One settings file as stored, what it reads as, the file after one key is written, and
// the page title's bytes.
struct TFileCase {
  const char *Name;
  std::string Before;
  std::string Title;
  std::string After; // with Comment/Text = "紅葉 café"
  std::string PageTitle;
};

void PrintTo(const TFileCase &c, std::ostream *os) { *os << c.Name; }

class SettingsEncodingTest : public SettingsEncodingFixture, public testing::TestWithParam<TFileCase> {};

TEST_P(SettingsEncodingTest, LoadsWritesAndMakesThePage) {
  const TFileCase &c = GetParam();
  WriteBytes(IniPath, c.Before);
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  EXPECT_EQ(s.Title, c.Title);
  EXPECT_EQ(s.Comment, "old");
  EXPECT_EQ(s.WindowLeft, 12);

  TIniFile(IniPath).WriteString("Comment", "Text", "紅葉 café");
  EXPECT_EQ(ReadBytes(IniPath), c.After);
  EXPECT_EQ(LoadSettings(IniPath, Screen).Comment, "紅葉 café");

  EXPECT_EQ(PageTitleBytes(s), c.PageTitle);
}

// 秋の写真 in CP932, and "é" as the page and a CP932 file give it.
const std::string Autumn932 = "\x8F\x48\x82\xCC\x8E\xCA\x90\x5E";
const std::string Note932 =
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x52\x83\x81\x83\x93\x83\x67"; // 日本語のコメント
const std::string Leaves932 = "\x8D\x67\x97\x74";                       // 紅葉

std::string Utf8File(const std::string &comment) {
  return "[Window]\r\nLeft=12\r\n[HTMLTitle]\r\nTitle=秋の写真 é\r\n[Comment]\r\nText=" + comment +
         "\r\n; 日本語のコメント\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsEncodingTest,
    testing::Values(
        TFileCase{"Utf8WithMark", Bom + Utf8File("old"), "秋の写真 é", Bom + Utf8File("紅葉 café"),
                  Autumn932 + " &#233;"},
        TFileCase{"Utf8WithoutMark", Utf8File("old"), "秋の写真 é", Utf8File("紅葉 café"),
                  Autumn932 + " &#233;"},
        TFileCase{"Cp932",
                  "[Window]\r\nLeft=12\r\n[HTMLTitle]\r\nTitle=" + Autumn932 +
                      " &#233;\r\n[Comment]\r\nText=old\r\n; " + Note932 + "\r\n",
                  "秋の写真 é",
                  "[Window]\r\nLeft=12\r\n[HTMLTitle]\r\nTitle=" + Autumn932 +
                      " &#233;\r\n[Comment]\r\nText=" + Leaves932 + " caf&#233;\r\n; " + Note932 + "\r\n",
                  Autumn932 + " &#233;"},
        // ASCII-only reads the same either way and is written as CP932, as a new file is.
        TFileCase{"AsciiOnly",
                  "[Window]\r\nLeft=12\r\n[HTMLTitle]\r\nTitle=Autumn &#233;\r\n[Comment]\r\nText=old\r\n",
                  "Autumn é",
                  "[Window]\r\nLeft=12\r\n[HTMLTitle]\r\nTitle=Autumn &#233;\r\n[Comment]\r\nText=" +
                      Leaves932 + " caf&#233;\r\n",
                  "Autumn &#233;"}),
    testing::PrintToStringParamName());

class SettingsBytesTest : public SettingsEncodingFixture, public testing::Test {};

TEST_F(SettingsBytesTest, NewFileIsCp932) {
  TIniFile(IniPath).WriteString("HTMLTitle", "Title", "秋の写真");
  EXPECT_EQ(ReadBytes(IniPath), "[HTMLTitle]\r\nTitle=" + Autumn932 + "\r\n");
}

TEST_F(SettingsBytesTest, Utf8ValueCutBeforeACharacterAcross2047Bytes) {
  // 秋 takes bytes 2045 to 2047 of the value: the cut at 2047 would split it.
  WriteBytes(IniPath, "[HTMLTitle]\r\nTitle=" + std::string(2045, 'x') + "秋\r\n");
  EXPECT_EQ(LoadSettings(IniPath, Screen).Title, std::string(2045, 'x'));
  WriteBytes(IniPath, Bom + "[HTMLTitle]\r\nTitle=" + std::string(2044, 'x') + "秋z\r\n");
  EXPECT_EQ(LoadSettings(IniPath, Screen).Title, std::string(2044, 'x') + "秋");
}

// Bytes that are no character of the file's encoding: through a load and a save at exit
// they stay as they were, and the page gets them unchanged.
struct TStrayCase {
  const char *Name;
  std::string Prefix;    // before the sections
  std::string Title;     // as stored
  std::string PageTitle; // the title's bytes on the page
};

void PrintTo(const TStrayCase &c, std::ostream *os) { *os << c.Name; }

class StrayBytesTest : public SettingsEncodingFixture, public testing::TestWithParam<TStrayCase> {};

TEST_P(StrayBytesTest, KeptThroughLoadSaveAndPage) {
  const TStrayCase &c = GetParam();
  const std::string titleLine = "[HTMLTitle]\r\nTitle=" + c.Title + "\r\n";
  WriteBytes(IniPath, c.Prefix + "[Window]\r\nLeft=12\r\n" + titleLine);
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  EXPECT_EQ(s.WindowLeft, 12); // the mark hides no section
  EXPECT_EQ(PageTitleBytes(s), c.PageTitle);

  SaveAtExit(s, IniPath);
  const std::string saved = ReadBytes(IniPath);
  EXPECT_EQ(saved.substr(0, c.Prefix.size() + 19), c.Prefix + "[Window]\r\nLeft=12\r\n");
  EXPECT_NE(saved.find(titleLine), std::string::npos) << saved;
  EXPECT_EQ(saved.find("[Window]", c.Prefix.size() + 1), std::string::npos) << "a second [Window]";
  EXPECT_EQ(LoadSettings(IniPath, Screen).Title, s.Title);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StrayBytesTest,
    testing::Values(TStrayCase{"Cp932", "", Autumn932 + "\x80" + "\xFD!", Autumn932 + "\x80" + "\xFD!"},
                    TStrayCase{"Cp932LeadByteAtEnd", "", "end\x83", "end\x83"},
                    // The page is CP932: the characters are converted, the stray bytes are not.
                    TStrayCase{"Utf8WithMark", Bom, "秋\x80の\xFF写真",
                               "\x8F\x48\x80\x82\xCC\xFF\x8E\xCA\x90\x5E"},
                    TStrayCase{"MarkOnly", Bom, "plain", "plain"}),
    testing::PrintToStringParamName());

} // namespace
} // namespace lorvane

namespace lorvane {
namespace {

// Characters with two CP932 codes, and a lead byte whose pair is no character: through a
// load, the page and the save at exit, the bytes stay as the file holds them.
INSTANTIATE_TEST_SUITE_P(
    TwoCodes, StrayBytesTest,
    testing::Values(TStrayCase{"NecRow13", "", "\x87\x90 \x87\x8D", "\x87\x90 \x87\x8D"},
                    TStrayCase{"NecSelectedIbm", "", "\xEE\xEF\xED\x40", "\xEE\xEF\xED\x40"},
                    TStrayCase{"Ibm", "", "\xFA\x58\xFA\x54", "\xFA\x58\xFA\x54"},
                    // A held lead byte takes its second byte along and leaves the "x" alone.
                    TStrayCase{"HeldLeadBytePair", "", "\xEE\xEEx", "\xEE\xEEx"},
                    TStrayCase{"HeldLeadByteBeforeDuplicate", "", "\xFC\xFC\x87\x90", "\xFC\xFC\x87\x90"}),
    testing::PrintToStringParamName());

TEST_F(SettingsBytesTest, OnlyAChangedTextIsEncodedAnew) {
  WriteBytes(IniPath, "[HTMLTitle]\r\nTitle=\x87\x90\r\n[Comment]\r\nText=\xEE\xEF\r\n");
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  EXPECT_EQ(s.Title, "≒");
  EXPECT_EQ(s.Comment, "ⅰ");
  s.Title = "≒≒"; // changed in the window
  EXPECT_EQ(PageTitleBytes(s), "\x81\xE0\x81\xE0");
  SaveAtExit(s, IniPath);
  const std::string saved = ReadBytes(IniPath);
  EXPECT_NE(saved.find("Title=\x81\xE0\x81\xE0\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Text=\xEE\xEF\r\n"), std::string::npos) << saved;
}

// Half-width kana whose CP932 bytes happen to be well-formed UTF-8 (ﾈｺ is C8 BA) against
// real UTF-8 texts, the accented Latin whose pairs also lie in A1-DF among them.
struct TGuessCase {
  const char *Name;
  std::string Stored;
  std::string Text;
  TProfileEncoding Encoding;
};
void PrintTo(const TGuessCase &c, std::ostream *os) { *os << c.Name; }

class EncodingGuessTest : public SettingsEncodingFixture, public testing::TestWithParam<TGuessCase> {};

TEST_P(EncodingGuessTest, ReadsAsTheFileMeantIt) {
  const TGuessCase &c = GetParam();
  ASSERT_TRUE(IsValidUtf8(c.Stored)) << "not a case that looks like UTF-8";
  const std::string file = "[HTMLTitle]\r\nTitle=" + c.Stored + "\r\n";
  EXPECT_EQ(ClassifyProfile(file).Encoding, c.Encoding);
  WriteBytes(IniPath, file);
  const TAlbumSettings s = LoadSettings(IniPath, Screen);
  EXPECT_EQ(s.Title, c.Text);
  EXPECT_EQ(PageTitleBytes(s), Utf8ToCp932(c.Text));
}

TGuessCase Kana(const char *name, const std::string &text) {
  return TGuessCase{name, Utf8ToCp932(text), text, peCp932};
}
TGuessCase Utf8(const char *name, const std::string &text) { return TGuessCase{name, text, text, peUtf8}; }

INSTANTIATE_TEST_SUITE_P(Words, EncodingGuessTest,
                         testing::Values(Kana("Cat", "ﾈｺ"), Kana("Bug", "ﾑｼ"), Kana("Squirrel", "ﾘｽ"),
                                         Kana("Yes", "ﾊｲ"), Kana("Trout", "ﾏｽ"), Kana("Noh", "ﾉｳ"),
                                         Kana("TwoWords", "ﾈｺ ﾘｽ"), Kana("WithAscii", "ﾈｺ 2024"),
                                         Utf8("Cafe", "café"), Utf8("Naive", "naïve"),
                                         Utf8("Degrees", "20°C"), Utf8("Copyright", "© 2024"),
                                         Utf8("Greeting", "Grüße"), Utf8("Dessert", "Crème brûlée"),
                                         Utf8("Danish", "Ærø"), Utf8("Russian", "Привет"),
                                         Utf8("Greek", "Καλημέρα"), Utf8("Japanese", "写真"),
                                         Utf8("Tokyo", "東京タワー"), Utf8("HalfWidthKanaInUtf8", "ﾈｺ")),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
