/*
 * Runs the settings writes against real files in fresh folders and compares the bytes they leave,
 * which fixes the order of keys, the CRLF line ends and the encoding as well as the values. One
 * table of writes with their expected bytes drives two tests: one compares the whole file, the
 * other cuts the write off after its first key. The remaining tests cover writes into a file that
 * already has content, and the page style, whose keys are stored only under certain conditions.
 */
#include "AlbumSettings.h"
#include "TextCodec.h"
#include "UserError.h"

#include "TestFolder.h"

#include <functional>
#include <gtest/gtest.h>

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TFileSizeLimit;
using test::TTestFolder;
using test::WriteBytes;

// Expected must begin with a section line and a key line, because StopsAtTheFirstFailingKey works
// out its size limit from those two.
struct TWriteCase {
  const char *Name;
  std::function<void(const std::string &)> Write;
  std::string Expected; // the file's bytes after the write into an empty file
};

// The argument bold sets TypeWriter, which the cases expect under the key Type: true gives Type=1.
// Prefix and suffix are the same for all styles, so the cases differ in their flags, their size
// and the names of their keys.
TTextStyle Style(bool italic, bool bold, bool under, int size) {
  TTextStyle s;
  s.Prefix = "<I>";
  s.Suffix = "</I>";
  s.Italic = italic;
  s.TypeWriter = bold;
  s.Underline = under;
  s.Size = size;
  return s;
}

std::vector<TWriteCase> Cases() {
  TTextStyle title = Style(true, false, true, 2);
  // Goes with the title line only and is stored apart from the font keys, as F2T in [Make].
  title.FolderToTitle = true;
  TTextStyle info = Style(false, true, false, 4);
  // Stored as SizeType=0, a key that only the information line has.
  info.SizeInKB = false;
  THtmlOptions options;
  options.FolderToHTMLName = true;
  options.CopyOriginals = true;
  options.OpenBrowser = false;
  options.LinkNewWindow = true;
  // Stored as the number it is, unlike the switches around it, which become 0 or 1.
  options.BkTableStored = 2;
  options.BkImageName = "back.jpg";
  // The lambdas capture by value because they are called after this function has returned;
  // references to title, info or options would then dangle.
  return {
      {"colour",
       [](const std::string &p) {
         WriteColor(p, csTableBk, {255, "#FF0000"});
       },
       "[Color]\r\nTableBk=255\r\nTableBkRGB=#FF0000\r\n"},
      {"title style", [=](const std::string &p) { WriteTextStyle(p, slTitle, title); },
       "[Font]\r\nFTitle=<I>\r\nPTitle=</I>\r\n"
       "[FontTitle]\r\nItalic=1\r\nType=0\r\nUnder=1\r\nSize=2\r\n"
       "[Make]\r\nF2T=1\r\n"},
      {"comment style",
       [=](const std::string &p) { WriteTextStyle(p, slComment, Style(false, true, false, 3)); },
       "[Font]\r\nFComment=<I>\r\nPComment=</I>\r\n"
       "[FontComment]\r\nItalic=0\r\nType=1\r\nUnder=0\r\nSize=3\r\n"},
      {"information style", [=](const std::string &p) { WriteTextStyle(p, slInfo, info); },
       "[Font]\r\nFInfo=<I>\r\nPInfo=</I>\r\n"
       "[FontInfo]\r\nItalic=0\r\nType=1\r\nUnder=0\r\nSizeType=0\r\nSize=4\r\n"},
      {"maintainer style",
       [=](const std::string &p) { WriteTextStyle(p, slMaintainer, Style(false, false, false, 6)); },
       "[Font]\r\nFMaintainer=<I>\r\nPMaintainer=</I>\r\n"
       "[FontMain]\r\nItalic=0\r\nType=0\r\nUnder=0\r\nSize=6\r\n"},
      {"HTML-file options", [=](const std::string &p) { WriteHtmlOptions(p, options); },
       "[Make]\r\nF2N=1\r\nF2H=0\r\nF2R=0\r\nCopy=0\r\nBrowse=0\r\nTarget=1\r\nBkImage=0\r\nBkTable=2\r\n"
       "BkImgName=back.jpg\r\n"},
      {"page style", [](const std::string &p) { WritePageStyle(p, psGallery, 1600, 1200); },
       "[Make]\r\nStyle=1\r\nDisplayX=1600\r\nDisplayY=1200\r\n"},
      {"chooser folder", [](const std::string &p) { WriteChooserFolder(p, "/home/u/写真"); },
       "[SaveFolder]\r\nOpenDir=/home/u/" + Utf8ToCp932("写真") + "\r\n"},
  };
}

// Each case gets its own folder, so the write starts without a file and no key of an earlier case
// can appear in the comparison.
TEST(SettingsWritesTest, EachWriteStoresItsKeysInOrder) {
  for (const TWriteCase &c : Cases()) {
    SCOPED_TRACE(c.Name);
    TTestFolder folder;
    c.Write(folder.Path("lorvane.ini"));
    EXPECT_EQ(ReadBytes(folder.Path("lorvane.ini")), c.Expected);
  }
}

// The case table has CopyOriginals on and expects Copy=0. This is the other half: off must give
// Copy=1, so a reader of the key has to invert it.
TEST(SettingsWritesTest, CopyKeyHoldsTheOppositeSwitch) {
  TTestFolder folder;
  THtmlOptions options;
  options.CopyOriginals = false;
  WriteHtmlOptions(folder.Path("lorvane.ini"), options);
  EXPECT_NE(ReadBytes(folder.Path("lorvane.ini")).find("Copy=1\r\n"), std::string::npos);
}

// Both values are replaced where they stand; the comment line, the blank line and the other
// section stay byte for byte. The number has red in its lowest byte, so pure green is 255 * 256 =
// 65280.
TEST(SettingsWritesTest, WriteLeavesTheRestOfTheFile) {
  TTestFolder folder;
  const std::string ini = folder.Path("lorvane.ini");
  WriteBytes(ini, "; mine\r\n[Color]\r\nBack=1\r\nBackRGB=#010000\r\n\r\n[Other]\r\nx=y\r\n");
  WriteColor(ini, csBack, {65280, "#00FF00"});
  EXPECT_EQ(ReadBytes(ini), "; mine\r\n[Color]\r\nBack=65280\r\nBackRGB=#00FF00\r\n\r\n[Other]\r\nx=y\r\n");
}

// The page style's keys appear only once chosen, and a key once there follows the choice.
struct TPageStyleCase {
  const char *Name;
  std::string Before; // the [Make] section's lines before the write
  TPageStyle Style;
  int DisplayX, DisplayY;
  std::string After;
};

// Makes GoogleTest show the case's name in failure messages instead of a dump of the struct.
void PrintTo(const TPageStyleCase &c, std::ostream *os) { *os << c.Name; }

class PageStyleWriteTest : public ::testing::TestWithParam<TPageStyleCase> {};

TEST_P(PageStyleWriteTest, WritesOnlyWhatWasChosen) {
  const TPageStyleCase &c = GetParam();
  TTestFolder folder;
  const std::string ini = folder.Path("lorvane.ini");
  // HTML=1 is there to show that a key the write doesn't own stays, and that new keys go in after
  // it.
  WriteBytes(ini, "[Make]\r\nHTML=1\r\n" + c.Before);
  WritePageStyle(ini, c.Style, c.DisplayX, c.DisplayY);
  EXPECT_EQ(ReadBytes(ini), "[Make]\r\nHTML=1\r\n" + c.After);
}

// Style is written when it isn't the table page or when the key is already there. The two display
// sizes go together: one size off the default, or one key present, writes both. In the last case
// DisplayX=1600 becomes 2000 in its old place, then Style=1 and DisplayY=2000 are added behind it,
// so the order in the file depends on what was there before.
INSTANTIATE_TEST_SUITE_P(
    Choices, PageStyleWriteTest,
    ::testing::Values(TPageStyleCase{"TableAndDefaultBoxLeaveTheFile", "", psTable, DefaultDisplayBox,
                                     DefaultDisplayBox, ""},
                      TPageStyleCase{"GalleryWithDefaultBoxWritesTheStyleOnly", "", psGallery,
                                     DefaultDisplayBox, DefaultDisplayBox, "Style=1\r\n"},
                      TPageStyleCase{"BoxChosenForTheTablePage", "", psTable, 1600, DefaultDisplayBox,
                                     "DisplayX=1600\r\nDisplayY=2000\r\n"},
                      TPageStyleCase{"BackToTheTablePage", "Style=1\r\n", psTable, DefaultDisplayBox,
                                     DefaultDisplayBox, "Style=0\r\n"},
                      TPageStyleCase{"BoxBackToTheDefault", "DisplayX=1600\r\n", psGallery, DefaultDisplayBox,
                                     DefaultDisplayBox, "DisplayX=2000\r\nStyle=1\r\nDisplayY=2000\r\n"}),
    [](const ::testing::TestParamInfo<TPageStyleCase> &info) { return std::string(info.param.Name); });

// A failing key ends the write: the keys before it are in the file, none after it.
TEST(SettingsWritesTest, StopsAtTheFirstFailingKey) {
  // The limit is the offset just after the second line end. For the colour case that is 9 bytes of
  // "[Color]" and 13 of "TableBk=255", each with its CRLF, so 22: the first key fits exactly and
  // the second has no room.
  for (const TWriteCase &c : Cases()) {
    SCOPED_TRACE(c.Name);
    // Room for the first section line and its first key only.
    const size_t firstKeyEnd = c.Expected.find("\r\n", c.Expected.find("\r\n") + 2) + 2;
    if (firstKeyEnd == c.Expected.size()) continue; // a single key has nothing after it
    TTestFolder folder;
    const std::string ini = folder.Path("lorvane.ini");
    {
      // The inner block ends the limit before the file is read back and before anything else in
      // the process has to write a file.
      TFileSizeLimit limit(firstKeyEnd);
      try {
        c.Write(ini);
        ADD_FAILURE() << "no error";
      } catch (const EUserError &e) {
        EXPECT_EQ(std::string(e.what()), ini + " に書き込めません");
      }
    }
    // Exactly the first key remains: the failed second one leaves no partial line and doesn't
    // damage what was stored before it.
    EXPECT_EQ(ReadBytes(ini), c.Expected.substr(0, firstKeyEnd));
  }
}

} // namespace
} // namespace lorvane
