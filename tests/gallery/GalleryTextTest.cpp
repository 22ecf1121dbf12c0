// The gallery page's escapes: names and texts stay text, addresses reach the same file.
#include "GalleryText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace lorvane {
namespace {

// One input with both expected outputs, so a case shows side by side where the two escapes part: &
// becomes &amp; in text but %26 in an address, while # stays as it is in text and becomes %23 in
// an address.
struct TEscapeCase {
  const char *Name;
  std::string Input;
  std::string Html;
  std::string Url;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TEscapeCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TEscapeCase &c, std::ostream *os) { *os << c.Name; }

class GalleryEscapeTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(GalleryEscapeTest, TextAndAddress) {
  const TEscapeCase &c = GetParam();
  EXPECT_EQ(HtmlText(c.Input), c.Html);
  EXPECT_EQ(UrlComponent(c.Input), c.Url);
}

// The name generator at the end may return only letters, digits and underscores, and no name
// twice, or GoogleTest rejects the suite; this binds the Name column. In an address the apostrophe
// and the parentheses stay, and a character outside ASCII is encoded byte by byte: 写 is E5 86 99
// in UTF-8 and gives %E5%86%99.
INSTANTIATE_TEST_SUITE_P(
    Names, GalleryEscapeTest,
    ::testing::Values(
        TEscapeCase{"Plain", "a-b_c.jpg", "a-b_c.jpg", "a-b_c.jpg"},
        TEscapeCase{"Markup", "<img src=x onerror=alert(1)>.jpg", "&lt;img src=x onerror=alert(1)&gt;.jpg",
                    "%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E.jpg"},
        TEscapeCase{"Quotes", "it's \"q\".jpg", "it&#39;s &quot;q&quot;.jpg", "it's%20%22q%22.jpg"},
        TEscapeCase{"AddressCharacters", "a&b #1 100%.jpg", "a&amp;b #1 100%.jpg",
                    "a%26b%20%231%20100%25.jpg"},
        TEscapeCase{"Japanese", "写真.jpg", "写真.jpg", "%E5%86%99%E7%9C%9F.jpg"},
        // CP932 bytes: the address keeps every byte, the text shows U+FFFD.
        TEscapeCase{"NotUtf8", "\x8E\xCA.jpg", "\xEF\xBF\xBD\xEF\xBF\xBD.jpg", "%8E%CA.jpg"}),
    [](const auto &info) { return std::string(info.param.Name); });

// The slash inside the folder name stays a separator, while a space or # within a segment is
// encoded.
TEST(GalleryText, EachSegmentIsEncodedApart) {
  EXPECT_EQ(GalleryUrl("my thumbs/2x", "a#b.jpg"), "my%20thumbs/2x/a%23b.jpg");
  // An empty folder adds no slash. A leading one would make the address start at the root of the
  // site instead of beside the page.
  EXPECT_EQ(GalleryUrl("", "a b.jpg"), "a%20b.jpg");
}

struct TTitleCase {
  const char *Name;
  const char *Markup;
  const char *Title;
};

void PrintTo(const TTitleCase &c, std::ostream *os) { *os << c.Name; }

class GalleryTitleTest : public ::testing::TestWithParam<TTitleCase> {};

// The document's title is the text of the user's markup: no tag of it shows as text, and
// nothing it holds can end the title element.
TEST_P(GalleryTitleTest, TextOfTheMarkup) { EXPECT_EQ(MarkupTitle(GetParam().Markup), GetParam().Title); }

// A < opens a tag only if what follows can begin one: <2026> and "a < b" stay text with the <
// escaped, while > and & pass through, which also keeps references such as &copy; whole. A dropped
// tag leaves the text around it, so the script case keeps alert(1) as plain words. A tag still
// open at the end, like <i, is dropped up to the end.
INSTANTIATE_TEST_SUITE_P(
    Titles, GalleryTitleTest,
    ::testing::Values(TTitleCase{"Plain", "Summer 2026", "Summer 2026"},
                      TTitleCase{"Tags", "<b>Trip</b> to <font color=red>Kyoto</font>", "Trip to Kyoto"},
                      TTitleCase{"References", "Tom &amp; Jerry &copy;", "Tom &amp; Jerry &copy;"},
                      TTitleCase{"LessThanStartsNoTag", "Summer <2026> & a < b",
                                 "Summer &lt;2026> & a &lt; b"},
                      TTitleCase{"EndOfTitle", "x</title><script>alert(1)</script>", "xalert(1)"},
                      TTitleCase{"CommentAndUnfinishedTag", "a<!-- b -->c<i", "ac"},
                      TTitleCase{"NotUtf8", "\x8E\xCA<b>", "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto &info) { return std::string(info.param.Name); });

struct TMarkupCase {
  const char *Name;
  const char *Prefix;
  const char *Css;
};

void PrintTo(const TMarkupCase &c, std::ostream *os) { *os << c.Name; }

class GalleryMarkupTest : public ::testing::TestWithParam<TMarkupCase> {};

// The 12 is the smallest font size in pixels that may come out: SIZE=1 gives 12px, while H2 and
// SIZE=6 lie above it with 24px and 32px.
TEST_P(GalleryMarkupTest, CssOfTheTextStyle) {
  EXPECT_EQ(CssOfMarkup(GetParam().Prefix, 12), GetParam().Css);
}

// A prefix may begin inside a tag, as SIZE=1> does, or with whole tags. The comparison is of exact
// strings, so the order of the declarations counts too, with font-size last. CENTER adds nothing
// to the style.
INSTANTIATE_TEST_SUITE_P(
    Styles, GalleryMarkupTest,
    ::testing::Values(TMarkupCase{"None", "", ""},
                      TMarkupCase{"TitleHeading", "<CENTER><H2><I>", "font-style:italic;font-size:24px;"},
                      TMarkupCase{"SmallInfoKeepsTheMinimum", "SIZE=1><TT><U>",
                                  "font-family:monospace;text-decoration:underline;font-size:12px;"},
                      TMarkupCase{"LargeComment", "SIZE=6>", "font-size:32px;"}),
    [](const auto &info) { return std::string(info.param.Name); });

struct TDurationCase {
  const char *Name;
  double Seconds;
  const char *Text;
};

void PrintTo(const TDurationCase &c, std::ostream *os) { *os << c.Name; }

class ClipDurationTest : public ::testing::TestWithParam<TDurationCase> {};

TEST_P(ClipDurationTest, AsPlayersShowIt) {
  EXPECT_EQ(ClipDurationText(GetParam().Seconds), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ClipDurationTest,
    ::testing::Values(TDurationCase{"Unknown", 0, ""}, TDurationCase{"Negative", -3, ""},
                      TDurationCase{"NotANumber", std::nan(""), ""},
                      TDurationCase{"Infinite", std::numeric_limits<double>::infinity(), ""},
                      TDurationCase{"UnderHalfASecondIsOne", 0.2, "0:01"},
                      TDurationCase{"RoundsDown", 12.49, "0:12"}, TDurationCase{"RoundsUp", 59.5, "1:00"},
                      TDurationCase{"Minutes", 725, "12:05"},
                      TDurationCase{"JustUnderAnHour", 3599.4, "59:59"},
                      TDurationCase{"Hours", 3723, "1:02:03"}, TDurationCase{"ManyHours", 36000, "10:00:00"}),
    [](const auto &info) { return std::string(info.param.Name); });

struct TCaptionLineCase {
  const char *Name;
  std::string Caption;
  std::string Line;
};

void PrintTo(const TCaptionLineCase &c, std::ostream *os) { *os << c.Name; }

class CaptionLineTest : public ::testing::TestWithParam<TCaptionLineCase> {};

TEST_P(CaptionLineTest, ShowsTheStartOfALongCaption) {
  EXPECT_EQ(CaptionLine(GetParam().Caption), GetParam().Line);
}

std::string Times(const std::string &piece, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i)
    out += piece;
  return out;
}

const std::string Ellipsis = "\xE2\x80\xA6", Sun = "\xE6\x97\xA5";

INSTANTIATE_TEST_SUITE_P(
    Lengths, CaptionLineTest,
    ::testing::Values(
        TCaptionLineCase{"Short", "Sunset at Kamakura", "Sunset at Kamakura"},
        TCaptionLineCase{"JustFits", std::string(CaptionLineCharacters, 'x'),
                         std::string(CaptionLineCharacters, 'x')},
        TCaptionLineCase{"CutAfterTheLastWord", Times("word ", 20), Times("word ", 13) + "word" + Ellipsis},
        TCaptionLineCase{"CutInALongWord", "a " + std::string(100, 'x'),
                         "a " + std::string(CaptionLineCharacters - 2, 'x') + Ellipsis},
        TCaptionLineCase{"CutBetweenCharactersNotBytes", Times(Sun, 100),
                         Times(Sun, CaptionLineCharacters) + Ellipsis},
        TCaptionLineCase{"SpaceRightAfterTheLine", std::string(CaptionLineCharacters, 'x') + " more",
                         std::string(CaptionLineCharacters, 'x') + Ellipsis}),
    [](const auto &info) { return std::string(info.param.Name); });

struct TTemplateCase {
  const char *Name;
  const char *Template;
  std::vector<std::string_view> Parts;
  const char *Filled;
};

void PrintTo(const TTemplateCase &c, std::ostream *os) { *os << c.Name; }

class FillTemplateTest : public ::testing::TestWithParam<TTemplateCase> {};

TEST_P(FillTemplateTest, FillsNamesAndKeepsThePartsGiven) {
  const TTemplateCase &c = GetParam();
  EXPECT_EQ(FillTemplate(c.Template, {{"A", "&lt;a&gt;"}, {"B", "b"}}, c.Parts), c.Filled);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, FillTemplateTest,
    ::testing::Values(TTemplateCase{"Names",
                                    "<p>{A}</p><p title=\"{B}\">{B}</p>",
                                    {},
                                    "<p>&lt;a&gt;</p><p title=\"b\">b</p>"},
                      TTemplateCase{"PartKept", "x{?P}<b>{A}</b>{/P}y", {"P"}, "x<b>&lt;a&gt;</b>y"},
                      TTemplateCase{"PartLeftOut", "x{?P}<b>{A}</b>{/P}y", {"Q"}, "xy"},
                      TTemplateCase{"TwoParts", "{?P}1{/P}{?Q}2{/Q}{?P}3{/P}", {"P"}, "13"},
                      // Braces that name nothing given stay text: a style rule, a lone brace.
                      TTemplateCase{"OtherBraces", "a{color:red} {C} {", {}, "a{color:red} {C} {"},
                      TTemplateCase{"PartWithoutEnd", "a{?P}b", {}, "ab"}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
