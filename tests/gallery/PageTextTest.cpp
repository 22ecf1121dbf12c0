#include "PageText.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

struct TSizeCase {
  int64_t Bytes;
  bool InKB;
  const char *Text;
};
// Readable, stable test names.
void PrintTo(const TSizeCase &c, std::ostream *os) { *os << c.Bytes << (c.InKB ? " in KB" : " in Bytes"); }

class FileSizeTextTest : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(FileSizeTextTest, GroupsByThreeAndDropsTheFraction) {
  EXPECT_EQ(FileSizeText(GetParam().Bytes, GetParam().InKB), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSizeTextTest,
    ::testing::Values(TSizeCase{0, false, "0 Bytes"}, TSizeCase{999, false, "999 Bytes"},
                      TSizeCase{1000, false, "1,000 Bytes"}, TSizeCase{1023, true, "0 KB"},
                      TSizeCase{1023, false, "1,023 Bytes"}, TSizeCase{1024, true, "1 KB"},
                      TSizeCase{1048576, true, "1,024 KB"}, TSizeCase{1048576, false, "1,048,576 Bytes"},
                      TSizeCase{2345678, true, "2,290 KB"}, TSizeCase{2345678, false, "2,345,678 Bytes"},
                      TSizeCase{5000000000LL, false, "5,000,000,000 Bytes"}));

TEST(PageText, UrlPathTextEncodesOnlyWhatWouldChangeTheAddress) {
  EXPECT_EQ(UrlPathText("a b.jpg"), "a b.jpg");
  EXPECT_EQ(UrlPathText("100%#1?\".jpg"), "100%25%231%3F%22.jpg");
  EXPECT_EQ(UrlPathText("写真.jpg"), "写真.jpg");
}

// Bytes that are not UTF-8 go into the address as they stand, so it names the file on the
// disk; each CP932 character whole, so a backslash second byte is no path separator.
TEST(PageText, UrlPathTextPercentEncodesNamesThatAreNotUtf8) {
  EXPECT_EQ(UrlPathText("\x8E\xCA\x90\x5E.jpg"), "%8E%CA%90%5E.jpg");
  EXPECT_EQ(UrlPathText("\x95\x5C #1.jpg"), "%95%5C %231.jpg");
  EXPECT_EQ(UrlPathText("a\xFF\x80"
                        "b.jpg"),
            "a%FF%80b.jpg");
  EXPECT_EQ(FileUrl("/photos/\x8E\xCA", "a.jpg"), "file:///photos/%8E%CA/a.jpg");
}

// Names a folder on this system may hold that would lead a link elsewhere: a scheme, a
// reference that becomes "/" in the attribute, a backslash read as "/", a dropped tab.
TEST(PageText, UrlPathTextKeepsTheLinkOnItsFile) {
  EXPECT_EQ(UrlPathText("javascript:alert(1).jpg"), "javascript%3Aalert(1).jpg");
  EXPECT_EQ(UrlPathText("..&#47;..&#47;x.jpg"), "..%26%2347;..%26%2347;x.jpg");
  EXPECT_EQ(UrlPathText("a b&c.jpg"), "a b%26c.jpg");
  EXPECT_EQ(UrlPathText("\\\\host\\x.jpg"), "%5C%5Chost%5Cx.jpg");
  EXPECT_EQ(UrlPathText(".\t.\x7F.jpg"), ".%09.%7F.jpg");
  // Browsers drop a blank that starts an address: " a.jpg" would load "a.jpg".
  EXPECT_EQ(UrlPathText(" a b.jpg"), "%20a b.jpg");
  EXPECT_EQ(FolderUrlText(" thumbs", " a.jpg"), "%20thumbs/%20a.jpg");
}

TEST(PageText, FolderUrlTextWithoutFolderIsTheNameBesideThePage) {
  EXPECT_EQ(FolderUrlText("thumbnail", "a#1.jpg"), "thumbnail/a%231.jpg");
  EXPECT_EQ(FolderUrlText("", "a#1.jpg"), "a%231.jpg");
}

// A file name may hold markup; in the cell's text it must stay text.
TEST(PageText, NameLineTextKeepsMarkupAsText) {
  EXPECT_EQ(NameLineText("<img src=x onerror=alert(1)>.jpg"), "&lt;img src=x onerror=alert(1)>.jpg");
  EXPECT_EQ(NameLineText("a&b \"c\".jpg"), "a&b \"c\".jpg");
  EXPECT_EQ(NameLineText("\x95\x5C<.jpg"), "\x95\x5C&lt;.jpg");
}

// An "&" in a name: escaped where a browser would read a reference, kept where it would not.
struct TAmpersandCase {
  const char *Label;
  const char *Name;
  const char *Text; // in the cell's text and ALT alike
};
void PrintTo(const TAmpersandCase &c, std::ostream *os) { *os << c.Label; }

class AmpersandInNameTest : public ::testing::TestWithParam<TAmpersandCase> {};

TEST_P(AmpersandInNameTest, ShowsTheNameAsItIs) {
  EXPECT_EQ(NameLineText(GetParam().Name), GetParam().Text);
  EXPECT_EQ(AltText(GetParam().Name), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AmpersandInNameTest,
    ::testing::Values(TAmpersandCase{"NamedWithSemicolon", "a&amp;b.jpg", "a&amp;amp;b.jpg"},
                      TAmpersandCase{"UnknownNameWithSemicolon", "a&zzz;.jpg", "a&amp;zzz;.jpg"},
                      TAmpersandCase{"Decimal", "&#60;.jpg", "&amp;#60;.jpg"},
                      TAmpersandCase{"Hexadecimal", "x&#x3C.jpg", "x&amp;#x3C.jpg"},
                      TAmpersandCase{"LegacyWithoutSemicolon", "a&copy.jpg", "a&amp;copy.jpg"},
                      TAmpersandCase{"LegacyAsPrefix", "&notes.jpg", "&amp;notes.jpg"},
                      TAmpersandCase{"LetterStartsNoReference", "a&b.jpg", "a&b.jpg"},
                      TAmpersandCase{"Blank", "Tom & Jerry.jpg", "Tom & Jerry.jpg"},
                      TAmpersandCase{"HashWithoutDigit", "a&#b.jpg", "a&#b.jpg"},
                      TAmpersandCase{"HexWithoutDigit", "a&#xg.jpg", "a&#xg.jpg"},
                      TAmpersandCase{"AtTheEnd", "a.jpg&", "a.jpg&"},
                      TAmpersandCase{"TwoInARow", "a&&amp;.jpg", "a&&amp;amp;.jpg"},
                      TAmpersandCase{"Cp932", "\x95\x5C&lt.jpg", "\x95\x5C&amp;lt.jpg"}),
    [](const ::testing::TestParamInfo<TAmpersandCase> &info) { return std::string(info.param.Label); });

TEST(PageText, AltTextQuotesOnlyTheDoubleQuote) {
  EXPECT_EQ(AltText("say \"hi\" & #1.jpg"), "say &quot;hi&quot; & #1.jpg");
}

TEST(PageText, FileUrlIsAnAbsoluteFileAddress) {
  EXPECT_EQ(FileUrl("/photos/Trip", "a.jpg"), "file:///photos/Trip/a.jpg");
  EXPECT_EQ(FileUrl("/", "a.jpg"), "file:///a.jpg");
  EXPECT_EQ(FileUrl("/photos/#1 new", "a?.jpg"), "file:///photos/%231 new/a%3F.jpg");
}

} // namespace
} // namespace lorvane
