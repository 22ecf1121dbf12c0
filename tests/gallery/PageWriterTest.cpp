#include "TablePageWriter.h"

#include <functional>
#include <gtest/gtest.h>

#include "PageFixture.h"
#include "TestSupport.h"
#include "UserError.h"

namespace lorvane {
namespace {

using test::CellLine;
using test::Entry;
using test::PageLine;
using test::RenderPage;
using test::WorkedSettings;

// A landscape, a portrait and a square picture in two columns: the third cell starts a second row
// that is one cell short, so the stored page also covers the row fill.
TEST(PageWriter, WorkedExampleByteForByte) {
  TThumbEntry a = Entry("a.jpg", 1);
  TThumbEntry b = Entry("b.jpg", 2);
  b.ImageWidth = 1000, b.ImageHeight = 1500, b.ThumbWidth = 100, b.ThumbHeight = 150, b.FileSize = 300000;
  TThumbEntry c = Entry("c.jpg", 3);
  c.ImageWidth = 1200, c.ImageHeight = 1200, c.ThumbWidth = 150, c.ThumbHeight = 150, c.FileSize = 1200000;
  EXPECT_EQ(RenderPage(WorkedSettings(), {a, b, c}, 3),
            test::ReadBytes(test::DataPath("worked_example.htm")));
}

// A change to the settings and the line of the page it shows in.
struct TLineCase {
  const char *Name;
  std::function<void(TAlbumSettings &)> Change;
  size_t Line; // 0-based
  std::string Expected;
};

void PrintTo(const TLineCase &c, std::ostream *os) { *os << c.Name; }

class PageLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(PageLineTest, WritesTheLine) {
  TAlbumSettings s = WorkedSettings();
  GetParam().Change(s);
  EXPECT_EQ(PageLine(RenderPage(s, {Entry("a.jpg", 1)}, 1), GetParam().Line), GetParam().Expected);
}

// Empty body and comment colours fall back to white or black, unlike the table, information and
// maintainer colours further down, which are written as an empty attribute. Title and comment are
// taken as markup and not escaped; a character outside CP932 still becomes a numeric reference, as
// é becomes &#233;.
const TLineCase kHeadCases[] = {
    {"Colours", [](TAlbumSettings &s) { s.BackColor.Hex = "#102030", s.TextColor.Hex = "#405060"; }, 5,
     R"(<BODY BGCOLOR="#102030" TEXT="#405060">)"},
    {"EmptyColoursFallBack", [](TAlbumSettings &s) { s.BackColor.Hex = "", s.TextColor.Hex = ""; }, 5,
     R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000">)"},
    {"BackgroundImage", [](TAlbumSettings &s) { s.BkImageOn = true, s.BkImageName = "bg.gif"; }, 5,
     R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" BACKGROUND="bg.gif">)"},
    {"BackgroundImageWithoutName", [](TAlbumSettings &s) { s.BkImageOn = true, s.BkImageName = ""; }, 5,
     R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000">)"},
    {"BackgroundImageOff", [](TAlbumSettings &s) { s.BkImageOn = false, s.BkImageName = "bg.gif"; }, 5,
     R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000">)"},
    {"EmptyTitleInHead", [](TAlbumSettings &s) { s.Title = ""; }, 3, "<TITLE></TITLE>"},
    {"EmptyTitleLine", [](TAlbumSettings &s) { s.Title = ""; }, 6, "<CENTER><H1></H1><HR></CENTER>"},
    {"TitleMarkupUnescaped", [](TAlbumSettings &s) { s.Title = "A & <B>B</B>"; }, 3,
     "<TITLE>A & <B>B</B></TITLE>"},
    {"StyledTitleLine",
     [](TAlbumSettings &s) {
       // The title's prefix and suffix replace everything around the title, the CENTER and HR tags
       // included, so the settings must bring those themselves.
       s.TitlePrefix = "<CENTER><H2><I>";
       s.TitleSuffix = "</I></H2><HR></CENTER>";
     },
     6, "<CENTER><H2><I>Trip</I></H2><HR></CENTER>"},
    {"StyledTitleKeepsPlainHead", [](TAlbumSettings &s) { s.TitlePrefix = "<H2>", s.TitleSuffix = "</H2>"; },
     3, "<TITLE>Trip</TITLE>"},
    {"PlainComment", [](TAlbumSettings &s) { s.Comment = "Hi <B>x</B>", s.CommentColor.Hex = "#FF0000"; }, 7,
     R"(<P ALIGN="CENTER"><FONT COLOR="#FF0000">Hi <B>x</B></P></FONT><BR>)"},
    {"CommentColourFallsBack", [](TAlbumSettings &s) { s.CommentColor.Hex = ""; }, 7,
     R"(<P ALIGN="CENTER"><FONT COLOR="#000000"></P></FONT><BR>)"},
    {"StyledComment",
     [](TAlbumSettings &s) {
       s.Comment = "Hi";
       // This prefix continues the FONT tag that is still open after COLOR, so it has to supply
       // the closing ">" itself; without a prefix the writer closes the tag. The suffix lands
       // after </P></FONT>, not directly behind the text.
       s.CommentPrefix = R"(SIZE="4"><B>)";
       s.CommentSuffix = "</B>";
     },
     7, R"(<P ALIGN="CENTER"><FONT COLOR="#000000" SIZE="4"><B>Hi</P></FONT></B><BR>)"},
    {"TitleInCp932WithReference", [](TAlbumSettings &s) { s.Title = "旅行 é"; }, 3,
     "<TITLE>\x97\xB7\x8D\x73 &#233;</TITLE>"},
};
INSTANTIATE_TEST_SUITE_P(Head, PageLineTest, ::testing::ValuesIn(kHeadCases),
                         [](const auto &info) { return std::string(info.param.Name); });

const TLineCase kTableCases[] = {
    {"TableOff",
     [](TAlbumSettings &s) {
       // Switching the table off drops all its attributes, the background too, even though that is
       // switched on and has an image name here.
       s.TableOn = false;
       s.BkTableOn = true;
       s.BkImageName = "tile.gif";
     },
     8, "<CENTER><TABLE>"},
    {"TableBorderAndColours",
     [](TAlbumSettings &s) {
       s.TableBorder = 3;
       s.TableColor.Hex = "#112233";
       s.TableBkColor.Hex = "#445566";
     },
     8,
     R"(<CENTER><TABLE BORDER="3" CELLSPACING="0" CELLPADDING="5" BORDERCOLOR="#112233" BGCOLOR="#445566">)"},
    {"TableBackground", [](TAlbumSettings &s) { s.BkTableOn = true, s.BkImageName = "tile.gif"; }, 8,
     R"(<CENTER><TABLE BORDER="1" CELLSPACING="0" CELLPADDING="5" BORDERCOLOR="#C0C0C0" BGCOLOR="#FFFFFF" BACKGROUND="tile.gif">)"},
    {"TableColoursWithoutFallback", [](TAlbumSettings &s) { s.TableColor.Hex = "", s.TableBkColor.Hex = ""; },
     8, R"(<CENTER><TABLE BORDER="1" CELLSPACING="0" CELLPADDING="5" BORDERCOLOR="" BGCOLOR="">)"},
};
INSTANTIATE_TEST_SUITE_P(TableStart, PageLineTest, ::testing::ValuesIn(kTableCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A maintainer name decides between the bare rule and the centred block. The name is written as
// markup, so a link in it stays a link.
const TLineCase kFootCases[] = {
    {"NoMaintainer", [](TAlbumSettings &) {}, 10, "<P><HR></P>"},
    {"Maintainer", [](TAlbumSettings &s) { s.MaintainerName = "Ann", s.PersonColor.Hex = "#0000FF"; }, 10,
     R"(<P><HR><CENTER><P><FONT COLOR="#0000FF">Ann</FONT></P></CENTER></P>)"},
    {"StyledMaintainer",
     [](TAlbumSettings &s) {
       s.MaintainerName = "<A HREF=\"mailto:a@b\">Ann</A>";
       // As with the comment, the prefix finishes the open FONT tag; the suffix goes after </FONT>
       // but still before </P>.
       s.MaintainerPrefix = R"(SIZE="2"><I>)";
       s.MaintainerSuffix = "</I>";
     },
     10,
     R"(<P><HR><CENTER><P><FONT COLOR="#000000" SIZE="2"><I><A HREF="mailto:a@b">Ann</A></FONT></I></P></CENTER></P>)"},
    {"MaintainerColourWithoutFallback",
     [](TAlbumSettings &s) { s.MaintainerName = "Ann", s.PersonColor.Hex = ""; }, 10,
     R"(<P><HR><CENTER><P><FONT COLOR="">Ann</FONT></P></CENTER></P>)"},
    {"BodyEnd", [](TAlbumSettings &) {}, 11, "</BODY>"},
    {"HtmlEnd", [](TAlbumSettings &) {}, 12, "</HTML>"},
};
INSTANTIATE_TEST_SUITE_P(Foot, PageLineTest, ::testing::ValuesIn(kFootCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The link start and image of one cell, by target.
struct TLinkCase {
  const char *Name;
  TPageKind Kind;
  bool Copy;
  bool NewWindow;
  const char *LinkStart;
};
// The case's name in test names and failure messages.
void PrintTo(const TLinkCase &c, std::ostream *os) { *os << c.Name; }

class LinkStartTest : public ::testing::TestWithParam<TLinkCase> {};

// Only the start of the cell line is compared, up to the closing </A>, so these cases do not
// depend on the information lines that follow.
TEST_P(LinkStartTest, LinksByTarget) {
  TAlbumSettings s = WorkedSettings();
  s.PageKind = GetParam().Kind;
  s.CopyOriginals = GetParam().Copy;
  s.LinkNewWindow = GetParam().NewWindow;
  const std::string expected =
      std::string(R"(<TR><TD ALIGN="CENTER" VALIGN="BOTTOM">)") + GetParam().LinkStart +
      R"(<IMG SRC="thumbnail/a.jpg" ALT="[a.jpg]" WIDTH="150" HEIGHT="100" BORDER="1"></A>)";
  EXPECT_EQ(CellLine(s, Entry("a.jpg", 1)).substr(0, expected.size()), expected);
}

// For web and CD-ROM pages the link goes to the picture folder when originals are copied and to
// the bare name when they are not. A local page links to the source directory by its file address
// either way, so the copy setting makes no difference there.
INSTANTIATE_TEST_SUITE_P(
    Targets, LinkStartTest,
    ::testing::Values(
        TLinkCase{"WebCopy", pkWeb, true, false, R"(<A HREF="picture/a.jpg">)"},
        TLinkCase{"WebNoCopy", pkWeb, false, false, R"(<A HREF="a.jpg">)"},
        TLinkCase{"CdromCopy", pkCDROM, true, false, R"(<A HREF="picture/a.jpg">)"},
        TLinkCase{"CdromNoCopy", pkCDROM, false, false, R"(<A HREF="a.jpg">)"},
        TLinkCase{"LocalCopy", pkLocal, true, false, R"(<A HREF="file:///photos/Trip/a.jpg">)"},
        TLinkCase{"LocalNoCopy", pkLocal, false, false, R"(<A HREF="file:///photos/Trip/a.jpg">)"},
        TLinkCase{"WebNewWindow", pkWeb, true, true, R"(<A HREF="picture/a.jpg" TARGET="_blank">)"},
        TLinkCase{"WebNoCopyNewWindow", pkWeb, false, true, R"(<A HREF="a.jpg" TARGET="_blank">)"},
        TLinkCase{"LocalNewWindow", pkLocal, false, true,
                  R"(<A HREF="file:///photos/Trip/a.jpg" TARGET="_blank">)"}),
    [](const auto &info) { return std::string(info.param.Name); });

// A video's cell: its poster's thumbnail, linking the web version where there is one, else
// the source as a picture's cell does.
struct TVideoLinkCase {
  const char *Name;
  TPageKind Kind;
  bool Copy;
  bool WebVersion; // the run made one beside the copy
  const char *Href;
};

void PrintTo(const TVideoLinkCase &c, std::ostream *os) { *os << c.Name; }

class VideoLinkTest : public ::testing::TestWithParam<TVideoLinkCase> {};

TEST_P(VideoLinkTest, LinksWhatPlays) {
  const TVideoLinkCase &c = GetParam();
  TAlbumSettings s = WorkedSettings();
  s.PageKind = c.Kind;
  s.CopyOriginals = c.Copy;
  TThumbEntry e = Entry("clip.mov", 1);
  e.Kind = TMediaKind::Video;
  e.ImageName = "clip.mov.jpg";
  e.LinkName = c.WebVersion ? "clip.mov.mp4" : "clip.mov";
  e.Duration = 12.5;
  const std::string expected = std::string(R"(<TR><TD ALIGN="CENTER" VALIGN="BOTTOM"><A HREF=")") + c.Href +
                               R"("><IMG SRC="thumbnail/clip.mov.jpg" ALT="[clip.mov]" WIDTH="150" )"
                               R"(HEIGHT="100" BORDER="1"></A><FONT COLOR="#000000"><BR>clip.mov<BR>1500)"
                               "\x81\x7E"
                               "1000<BR>412 KB</TD></FONT></TR>";
  EXPECT_EQ(CellLine(s, e), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, VideoLinkTest,
    ::testing::Values(TVideoLinkCase{"WebCopy", pkWeb, true, true, "picture/clip.mov.mp4"},
                      TVideoLinkCase{"CdromCopy", pkCDROM, true, true, "picture/clip.mov.mp4"},
                      TVideoLinkCase{"CopyWithoutWebVersion", pkWeb, true, false, "picture/clip.mov"},
                      TVideoLinkCase{"WebNoCopy", pkWeb, false, false, "clip.mov"},
                      TVideoLinkCase{"LocalWithWebVersion", pkLocal, false, true, "picture/clip.mov.mp4"},
                      TVideoLinkCase{"LocalSourceItself", pkLocal, false, false,
                                     "file:///photos/Trip/clip.mov"}),
    [](const auto &info) { return std::string(info.param.Name); });

// A still with motion is a picture on the table page: its cell is a still's.
TEST(PageWriter, StillsOfEveryKindLinkAsPictures) {
  for (const TPageKind kind : {pkWeb, pkLocal}) {
    TAlbumSettings s = WorkedSettings();
    s.PageKind = kind;
    TThumbEntry live = Entry("live.heic", 1);
    live.Kind = TMediaKind::StillWithMotion;
    live.ImageName = live.LinkName = "live.heic.jpg";
    live.MotionName = "live.heic.mov.mp4";
    TThumbEntry still = live;
    still.Kind = TMediaKind::Still;
    still.MotionName.clear();
    EXPECT_EQ(CellLine(s, live), CellLine(s, still));
  }
}

// The two folder names are swapped round from what a reader might expect, so a mix-up of link
// folder and image folder in the writer would show at once.
TEST(PageWriter, FolderNamesGoIntoTheAddresses) {
  TAlbumSettings s = WorkedSettings();
  s.OriginalFolderName = "_Trip";
  s.ThumbFolderName = "Trip";
  const std::string line = CellLine(s, Entry("a.jpg", 1));
  EXPECT_NE(line.find(R"(<A HREF="_Trip/a.jpg"><IMG SRC="Trip/a.jpg")"), std::string::npos) << line;
}

TEST(PageWriter, ImageBorder) {
  TAlbumSettings s = WorkedSettings();
  s.ImageBorder = 4;
  EXPECT_NE(CellLine(s, Entry("a.jpg", 1)).find(R"( HEIGHT="100" BORDER="4"></A>)"), std::string::npos);
  // Turning the border off writes BORDER="0" rather than leaving the attribute out, and the width
  // of 4 set above is ignored.
  s.ImageBorderOn = false;
  EXPECT_NE(CellLine(s, Entry("a.jpg", 1)).find(R"( HEIGHT="100" BORDER="0"></A>)"), std::string::npos);
}

// The information part of a cell: everything after "</A>".
struct TInfoCase {
  const char *Name;
  std::function<void(TAlbumSettings &)> Change;
  std::string Expected;
};

void PrintTo(const TInfoCase &c, std::ostream *os) { *os << c.Name; }

class InfoLinesTest : public ::testing::TestWithParam<TInfoCase> {};

TEST_P(InfoLinesTest, WritesTheInformation) {
  TAlbumSettings s = WorkedSettings();
  GetParam().Change(s);
  const std::string line = CellLine(s, Entry("a.jpg", 1));
  const size_t end = line.find("</A>");
  // Without this stop a missing </A> would go on: npos + 4 wraps round to 3, and the comparison
  // would run on text from the middle of the row start.
  ASSERT_NE(end, std::string::npos);
  // The 4 skips </A> itself. The added </TR> is the end of the one-column row, which stands on the
  // same line as the cell.
  EXPECT_EQ(line.substr(end + 4), GetParam().Expected + "</TR>");
}

// The bytes 81 7E are "×" in CP932. The literals break off after them because a hex escape takes
// in every hex digit that follows, so "1000" would become part of it. The file size is 421888 /
// 1024 = 412 KB exactly.
const TInfoCase kInfoCases[] = {
    {"AllOnInKB", [](TAlbumSettings &) {},
     "<FONT COLOR=\"#000000\"><BR>a.jpg<BR>1500\x81\x7E"
     "1000<BR>412 KB</TD></FONT>"},
    {"AllOnInBytes", [](TAlbumSettings &s) { s.SizeInKB = false; },
     "<FONT COLOR=\"#000000\"><BR>a.jpg<BR>1500\x81\x7E"
     "1000<BR>421,888 Bytes</TD></FONT>"},
    {"AllOff",
     [](TAlbumSettings &s) {
       // With every line off the FONT pair is still written, empty, and so are the prefix and
       // suffix in the next case.
       s.ShowName = s.ShowPictureSize = s.ShowFileSize = false;
       s.InfoColor.Hex = "#00FF00";
     },
     R"(<FONT COLOR="#00FF00"></TD></FONT>)"},
    {"AllOffStyled",
     [](TAlbumSettings &s) {
       s.ShowName = s.ShowPictureSize = s.ShowFileSize = false;
       s.InfoPrefix = R"(SIZE="2"><I>)";
       // Here the suffix comes before </TD></FONT>, unlike the comment's and the maintainer's,
       // which follow their </FONT>.
       s.InfoSuffix = "</I>";
     },
     R"(<FONT COLOR="#000000" SIZE="2"><I></I></TD></FONT>)"},
    {"NameOnlyStyled",
     [](TAlbumSettings &s) {
       s.ShowPictureSize = s.ShowFileSize = false;
       s.InfoPrefix = R"(SIZE="2">)";
     },
     R"(<FONT COLOR="#000000" SIZE="2"><BR>a.jpg</TD></FONT>)"},
    {"PictureSizeOnly", [](TAlbumSettings &s) { s.ShowName = s.ShowFileSize = false; },
     "<FONT COLOR=\"#000000\"><BR>1500\x81\x7E"
     "1000</TD></FONT>"},
    {"FileSizeOnly", [](TAlbumSettings &s) { s.ShowName = s.ShowPictureSize = false; },
     R"(<FONT COLOR="#000000"><BR>412 KB</TD></FONT>)"},
    {"InfoColourWithoutFallback",
     [](TAlbumSettings &s) {
       s.ShowName = s.ShowPictureSize = s.ShowFileSize = false;
       s.InfoColor.Hex = "";
     },
     R"(<FONT COLOR=""></TD></FONT>)"},
};
INSTANTIATE_TEST_SUITE_P(Cells, InfoLinesTest, ::testing::ValuesIn(kInfoCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// KB are whole units with the fraction dropped: 1023 bytes give 0 KB, and 1048576 give 1024, which
// then gets its thousands comma. Searching for the text together with </TD></FONT> makes sure that
// nothing follows the unit.
TEST(PageWriter, FileSizesAtTheEdges) {
  TAlbumSettings s = WorkedSettings();
  s.ShowName = s.ShowPictureSize = false;
  TThumbEntry e = Entry("a.jpg", 1);
  for (auto [bytes, inKB, text] :
       {std::tuple{1023, true, "<BR>0 KB"}, std::tuple{1023, false, "<BR>1,023 Bytes"},
        std::tuple{1048576, true, "<BR>1,024 KB"}, std::tuple{1048576, false, "<BR>1,048,576 Bytes"}}) {
    s.SizeInKB = inKB;
    e.FileSize = bytes;
    EXPECT_NE(CellLine(s, e).find(std::string(text) + "</TD></FONT>"), std::string::npos) << text;
  }
}

// One name takes two forms. In the addresses "&" and "#" are percent-encoded, since a bare "#"
// would cut the path off there; in ALT and the visible line they stay, because "&c#" starts no
// character reference.
TEST(PageWriter, NameWithBlankAmpersandAndHashKeepsItsLinkWhole) {
  const std::string line = CellLine(WorkedSettings(), Entry("a b&c#1.jpg", 1));
  EXPECT_NE(
      line.find(
          R"(<A HREF="picture/a b%26c%231.jpg"><IMG SRC="thumbnail/a b%26c%231.jpg" ALT="[a b&c#1.jpg]")"),
      std::string::npos)
      << line;
  EXPECT_NE(line.find("<BR>a b&c#1.jpg<BR>"), std::string::npos) << line;
}

// The double quote is %22 in the addresses and &quot; in ALT, as a bare one would end the
// attribute early. The percent sign becomes %25, so that a browser decodes it back to itself.
TEST(PageWriter, NameWithPercentQuestionMarkAndQuote) {
  const std::string line = CellLine(WorkedSettings(), Entry("5%?\"x\".jpg", 1));
  EXPECT_NE(line.find(R"(<A HREF="picture/5%25%3F%22x%22.jpg"><IMG SRC="thumbnail/5%25%3F%22x%22.jpg")"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(R"(ALT="[5%?&quot;x&quot;.jpg]")"), std::string::npos) << line;
}

// Each part of the folder path is encoded while its slashes stay as separators: "#1 & 2" becomes
// "%231 %26 2".
TEST(PageWriter, LocalLinkEncodesTheFolderToo) {
  TAlbumSettings s = WorkedSettings();
  s.PageKind = pkLocal;
  s.SourceDirectory = "/photos/#1 & 2";
  EXPECT_NE(CellLine(s, Entry("a.jpg", 1)).find(R"(<A HREF="file:///photos/%231 %26 2/a.jpg">)"),
            std::string::npos);
}

// An empty folder name puts thumbnails and copies beside the page: the links say so, and
// never lead to the root of the site or the disk.
TEST(PageWriter, EmptyFolderNamesLinkBesideThePage) {
  TAlbumSettings s = WorkedSettings();
  s.ThumbFolderName = "";
  s.OriginalFolderName = "";
  const std::string line = CellLine(s, Entry("a.jpg", 1));
  EXPECT_NE(line.find(R"(<A HREF="a.jpg"><IMG SRC="a.jpg")"), std::string::npos) << line;
}

// A UTF-8 name is not percent-encoded in the link. It goes through the same conversion as the
// visible text, and a browser reading the page as Shift_JIS gets the original characters back from
// the bytes and the reference.
TEST(PageWriter, NonAsciiNamesAreCp932OrReferences) {
  const std::string line = CellLine(WorkedSettings(), Entry("旅é.jpg", 1));
  EXPECT_NE(line.find("<A HREF=\"picture/\x97\xB7&#233;.jpg\">"), std::string::npos) << line;
  EXPECT_NE(line.find("<BR>\x97\xB7&#233;.jpg<BR>"), std::string::npos) << line;
}

// A name already in CP932 is percent-encoded byte by byte in the addresses, the ASCII-range second
// byte 5E included, so the link names the bytes on the disk. ALT and the visible line take the
// bytes unchanged, which the page's charset already covers.
TEST(PageWriter, Cp932NameLinksByItsBytesAndShowsItsCharacters) {
  const std::string name = "\x8E\xCA\x90\x5E.jpg"; // 写真.jpg in CP932
  const std::string line = CellLine(WorkedSettings(), Entry(name, 1));
  EXPECT_NE(line.find(R"(<A HREF="picture/%8E%CA%90%5E.jpg"><IMG SRC="thumbnail/%8E%CA%90%5E.jpg")"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find("ALT=\"[" + name + "]\""), std::string::npos) << line;
  EXPECT_NE(line.find("<BR>" + name + "<BR>"), std::string::npos) << line;
}

// The byte FF has no character in either encoding, so the shown text gets "?" for it, while the
// link keeps it as %FF and still reaches the file. The folder's CP932 bytes are encoded in the
// same way.
TEST(PageWriter, NameNeitherUtf8NorCp932ShowsQuestionMarks) {
  TAlbumSettings s = WorkedSettings();
  s.PageKind = pkLocal;
  s.SourceDirectory = "/photos/\x8E\xCA";
  const std::string line = CellLine(s, Entry("a\xFF\"b.jpg", 1));
  EXPECT_NE(line.find(R"(<A HREF="file:///photos/%8E%CA/a%FF%22b.jpg">)"), std::string::npos) << line;
  EXPECT_NE(line.find(R"(ALT="[a?&quot;b.jpg]")"), std::string::npos) << line;
  EXPECT_NE(line.find("<BR>a?\"b.jpg<BR>"), std::string::npos) << line;
}

// The declaration has to stand before the title, the first place where non-ASCII text can occur.
TEST(PageWriter, HeadDeclaresShiftJis) {
  const std::string page = RenderPage(WorkedSettings(), {Entry("a.jpg", 1)}, 1);
  const std::string head = "<HTML>\r\n<HEAD>\r\n"
                           R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=Shift_JIS">)"
                           "\r\n<TITLE>";
  EXPECT_EQ(page.substr(0, head.size()), head);
}

// The parent folder does not exist, so the file cannot be created. FAIL returns from the test
// instead of throwing, so the handler below does not swallow it.
TEST(PageWriter, OpenFailureCarriesTheSystemText) {
  test::TTempFolder folder;
  TTablePageWriter page(WorkedSettings());
  try {
    page.Open(folder / "missing/page.htm");
    FAIL() << "no error";
  } catch (const EUserError &e) {
    EXPECT_EQ(std::string(e.what()),
              "ファイル " + folder / "missing/page.htm" + " を作成できません (No such file or directory)");
  }
}

// On Linux /dev/full can be opened, but writes to it fail as on a full disk. The head is written
// outside the try block, so the error is expected from Close and not earlier. The writer must
// count as closed even though Close threw.
TEST(PageWriter, FullDiskIsReported) {
  TTablePageWriter page(WorkedSettings());
  page.Open("/dev/full");
  page.WritePageHead();
  try {
    page.Close();
    FAIL() << "no error";
  } catch (const EUserError &e) {
    EXPECT_STREQ(e.what(), "/dev/full に書き込めません (ディスクがいっぱいです)");
  }
  EXPECT_FALSE(page.IsOpen());
}

// CloseQuietly is the way to abandon a page: nothing reaches the target name, and the folder
// listing proves that no second file stays behind.
TEST(PageWriter, CloseQuietlyLeavesTheEarlierPage) {
  test::TTempFolder folder;
  test::WriteBytes(folder / "page.htm", "the earlier page");
  TTablePageWriter page(WorkedSettings());
  page.Open(folder / "page.htm");
  page.WritePageHead();
  page.CloseQuietly();
  // The unfinished page is discarded with its temporary file.
  EXPECT_EQ(test::ReadBytes(folder / "page.htm"), "the earlier page");
  EXPECT_EQ(test::ListTree(folder.Path()), std::set<std::string>{"page.htm"});
}

// The counterpart to abandoning: a normal Close replaces the old page even when nothing was
// written, and none of its 100000 bytes remain.
TEST(PageWriter, OpenTruncatesAnExistingPage) {
  test::TTempFolder folder;
  test::WriteBytes(folder / "page.htm", std::string(100000, 'x'));
  TTablePageWriter page(WorkedSettings());
  page.Open(folder / "page.htm");
  page.Close();
  EXPECT_EQ(test::ReadBytes(folder / "page.htm"), "");
}

} // namespace
} // namespace lorvane
