#include "AlbumSettings.h"
#include "IniFile.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

using test::TTestFolder;
using test::WriteBytes;

// The screen size comes first, then the window size. The odd width 801 makes the centring leave a
// remainder, so the rounding is tested too.
const TScreenMetrics Screen{1920, 1080, 801, 600};

class LoadSettingsTest : public testing::Test {
protected:
  TTestFolder Folder;
  // Just a path: the file does not exist until a test writes it, which the tests of the defaults
  // rely on.
  std::string IniPath = Folder.Path("lorvane.ini");
};

TEST_F(LoadSettingsTest, DefaultsWithoutFile) {
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  EXPECT_EQ(s.WindowLeft, 559); // (1920 - 801) / 2, remainder dropped
  EXPECT_EQ(s.WindowTop, 240);
  EXPECT_EQ(s.TreeWidth, 207);
  EXPECT_EQ(s.ListWidth, 165);
  EXPECT_EQ(s.SourceDirectory, "");
  EXPECT_EQ(s.ThumbSizeX, 150);
  EXPECT_EQ(s.ThumbSizeY, 150);
  EXPECT_FALSE(s.SharpenOn);
  EXPECT_FALSE(s.SharpenStrong);
  EXPECT_FALSE(s.QualityOn);
  EXPECT_EQ(s.QualityValue, 85);
  EXPECT_TRUE(s.SaveSettings);
  EXPECT_TRUE(s.MakeHTML);
  EXPECT_EQ(s.PageKind, pkWeb);
  EXPECT_TRUE(s.TableOn);
  EXPECT_EQ(s.TableBorder, 1);
  EXPECT_TRUE(s.ImageBorderOn);
  EXPECT_EQ(s.ImageBorder, 1);
  EXPECT_EQ(s.Title, "");
  EXPECT_EQ(s.Comment, "");
  EXPECT_EQ(s.Columns, 1);
  EXPECT_EQ(s.Rows, 1);
  EXPECT_TRUE(s.ShowName);
  EXPECT_TRUE(s.ShowFileSize);
  EXPECT_TRUE(s.ShowPictureSize);
  EXPECT_EQ(s.MaintainerName, "");
  EXPECT_FALSE(s.OutputChosen);
  EXPECT_EQ(s.OutputFolder, "");
  EXPECT_EQ(s.IndexName, "thumbnail");
  EXPECT_EQ(s.IndexExt, "htm");
  EXPECT_EQ(s.ThumbFolderName, "thumbnail");
  EXPECT_EQ(s.OriginalFolderName, "picture");
  EXPECT_TRUE(s.OpenBrowser);
  EXPECT_FALSE(s.LinkNewWindow);
  EXPECT_TRUE(s.CopyOriginals);
  EXPECT_FALSE(s.BkImageOn);
  EXPECT_FALSE(s.BkTableOn);
  EXPECT_EQ(s.BkImageName, "");
  EXPECT_FALSE(s.FolderToHTMLName);
  EXPECT_FALSE(s.FolderToTitle);
  EXPECT_FALSE(s.FolderToThumbName);
  EXPECT_FALSE(s.FolderToOriginalName);
  EXPECT_TRUE(s.SizeInKB);
  for (const std::string *markup : {&s.TitlePrefix, &s.TitleSuffix, &s.CommentPrefix, &s.CommentSuffix,
                                    &s.InfoPrefix, &s.InfoSuffix, &s.MaintainerPrefix, &s.MaintainerSuffix})
    EXPECT_EQ(*markup, "");
  const std::pair<TColorSlot, TPageColor> colours[] = {
      {csBack, {16777215, "#FFFFFF"}},  {csText, {0, "#000000"}},           {csComment, {0, "#000000"}},
      {csTable, {12632256, "#C0C0C0"}}, {csTableBk, {16777215, "#FFFFFF"}}, {csInfo, {0, "#000000"}},
      {csPerson, {0, "#000000"}}};
  for (const auto &[slot, colour] : colours) {
    EXPECT_EQ(ColorField(s, slot).Value, colour.Value) << ColorValueKey(slot);
    EXPECT_EQ(ColorField(s, slot).Hex, colour.Hex) << ColorHexKey(slot);
  }
  EXPECT_FALSE(s.SnapToDefault);
}

// A new settings file shows the file list's thumbnails; a file from before that does not
// say keeps the names its list always showed.
TEST_F(LoadSettingsTest, ThumbnailViewForANewFileOnly) {
  EXPECT_TRUE(LoadSettings(IniPath, Screen).ThumbnailView);
  WriteBytes(IniPath, "");
  EXPECT_FALSE(LoadSettings(IniPath, Screen).ThumbnailView);
  WriteBytes(IniPath, "[ViewSize]\r\nThumbnails=1\r\n");
  EXPECT_TRUE(LoadSettings(IniPath, Screen).ThumbnailView);
  WriteBytes(IniPath, "[ViewSize]\r\nThumbnails=2\r\n");
  EXPECT_FALSE(LoadSettings(IniPath, Screen).ThumbnailView);
}

TEST_F(LoadSettingsTest, CentringTruncatesTowardZero) {
  // The window is larger than the screen, so the position becomes negative and is not pulled back
  // to 0. (800 - 1001) / 2 is -100.5 and gives -100; (600 - 603) / 2 is -1.5 and gives -1.
  // Rounding down would give -101 and -2.
  TAlbumSettings s = LoadSettings(IniPath, TScreenMetrics{800, 600, 1001, 603});
  EXPECT_EQ(s.WindowLeft, -100);
  EXPECT_EQ(s.WindowTop, -1);
}

// One stored value (nullptr: key absent) and the field it gives.
struct TNumberCase {
  const char *Name;
  const char *Section;
  const char *Key;
  const char *Stored;
  int (*Field)(const TAlbumSettings &);
  int Expected;
};
// The case's name in test names and failure messages.
void PrintTo(const TNumberCase &c, std::ostream *os) { *os << c.Name; }

class LoadNumberTest : public testing::TestWithParam<TNumberCase> {};

TEST_P(LoadNumberTest, GivesThisValue) {
  const TNumberCase &c = GetParam();
  TTestFolder folder;
  std::string iniPath = folder.Path("lorvane.ini");
  WriteBytes(iniPath, "[Other]\r\nx=1\r\n");
  if (c.Stored) TIniFile(iniPath).WriteString(c.Section, c.Key, c.Stored);
  EXPECT_EQ(c.Field(LoadSettings(iniPath, Screen)), c.Expected);
}

int CopyOriginals(const TAlbumSettings &s) { return s.CopyOriginals; }
int SaveSettings(const TAlbumSettings &s) { return s.SaveSettings; }
int SharpenOn(const TAlbumSettings &s) { return s.SharpenOn; }
int SharpenStrong(const TAlbumSettings &s) { return s.SharpenStrong; }
int ExactThumbnails(const TAlbumSettings &s) { return s.ExactThumbnails; }
int QualityOn(const TAlbumSettings &s) { return s.QualityOn; }
int PageKind(const TAlbumSettings &s) { return s.PageKind; }
int BkTableOn(const TAlbumSettings &s) { return s.BkTableOn; }
int BkImageOn(const TAlbumSettings &s) { return s.BkImageOn; }
int QualityValue(const TAlbumSettings &s) { return s.QualityValue; }
int ThumbSizeX(const TAlbumSettings &s) { return s.ThumbSizeX; }
int ThumbSizeY(const TAlbumSettings &s) { return s.ThumbSizeY; }
int TableBorder(const TAlbumSettings &s) { return s.TableBorder; }
int ImageBorder(const TAlbumSettings &s) { return s.ImageBorder; }
int Columns(const TAlbumSettings &s) { return s.Columns; }
int Rows(const TAlbumSettings &s) { return s.Rows; }
int WindowLeft(const TAlbumSettings &s) { return s.WindowLeft; }
int WindowTop(const TAlbumSettings &s) { return s.WindowTop; }
int TreeWidth(const TAlbumSettings &s) { return s.TreeWidth; }
int ListWidth(const TAlbumSettings &s) { return s.ListWidth; }
int OutputChosen(const TAlbumSettings &s) { return s.OutputChosen; }
int SizeInKB(const TAlbumSettings &s) { return s.SizeInKB; }
int MakeHTML(const TAlbumSettings &s) { return s.MakeHTML; }
int TableOn(const TAlbumSettings &s) { return s.TableOn; }
int ImageBorderOn(const TAlbumSettings &s) { return s.ImageBorderOn; }
int ShowName(const TAlbumSettings &s) { return s.ShowName; }
int ShowFileSize(const TAlbumSettings &s) { return s.ShowFileSize; }
int ShowPictureSize(const TAlbumSettings &s) { return s.ShowPictureSize; }
int OpenBrowser(const TAlbumSettings &s) { return s.OpenBrowser; }
int LinkNewWindow(const TAlbumSettings &s) { return s.LinkNewWindow; }
int FolderToHTMLName(const TAlbumSettings &s) { return s.FolderToHTMLName; }
int FolderToTitle(const TAlbumSettings &s) { return s.FolderToTitle; }
int FolderToThumbName(const TAlbumSettings &s) { return s.FolderToThumbName; }
int FolderToOriginalName(const TAlbumSettings &s) { return s.FolderToOriginalName; }
int BackValue(const TAlbumSettings &s) { return s.BackColor.Value; }
int TableValue(const TAlbumSettings &s) { return s.TableColor.Value; }
int PageStyle(const TAlbumSettings &s) { return s.PageStyle; }
int DisplaySizeX(const TAlbumSettings &s) { return s.DisplaySizeX; }
int DisplaySizeY(const TAlbumSettings &s) { return s.DisplaySizeY; }

// Each row stores one key and names the field it must reach, so a new key needs at least one row
// here. Rows are grouped by rule: the inverted flag, flags that are on unless 0, flags that are on
// if 1, the choices, and the numbers with limits. When a flag moves from one group to the other,
// the telling input is 2, which the first kind reads as on and the second as off.
INSTANTIATE_TEST_SUITE_P(Cases, LoadNumberTest,
                         testing::Values(
                             // The key stores "do not copy".
                             TNumberCase{"Copy1", "Make", "Copy", "1", CopyOriginals, false},
                             TNumberCase{"Copy0", "Make", "Copy", "0", CopyOriginals, true},
                             TNumberCase{"CopyMissing", "Make", "Copy", nullptr, CopyOriginals, true},
                             TNumberCase{"Copy2", "Make", "Copy", "2", CopyOriginals, true},
                             TNumberCase{"CopyWord", "Make", "Copy", "yes", CopyOriginals, true},
                             // On unless 0.
                             TNumberCase{"SaveSettings2", "HTMLSet", "Set", "2", SaveSettings, true},
                             TNumberCase{"SaveSettingsMinus1", "HTMLSet", "Set", "-1", SaveSettings, true},
                             TNumberCase{"SaveSettings0", "HTMLSet", "Set", "0", SaveSettings, false},
                             TNumberCase{"SaveSettingsHexZero", "HTMLSet", "Set", "0x0", SaveSettings, false},
                             TNumberCase{"SaveSettingsEmpty", "HTMLSet", "Set", "", SaveSettings, true},
                             TNumberCase{"MakeHTML0", "Make", "HTML", "0", MakeHTML, false},
                             TNumberCase{"Table0", "Make", "Table", "0", TableOn, false},
                             TNumberCase{"ImgTable0", "Make", "ImgTable", "0", ImageBorderOn, false},
                             TNumberCase{"ShowName0", "CheckBox", "Name", "0", ShowName, false},
                             TNumberCase{"ShowFileSize0", "CheckBox", "FileSize", "0", ShowFileSize, false},
                             TNumberCase{"ShowPictureSize0", "CheckBox", "PictureSize", "0", ShowPictureSize,
                                         false},
                             TNumberCase{"Browse0", "Make", "Browse", "0", OpenBrowser, false},
                             TNumberCase{"SizeType0", "FontInfo", "SizeType", "0", SizeInKB, false},
                             TNumberCase{"SizeType5", "FontInfo", "SizeType", "5", SizeInKB, true},
                             // The page style: 1 the gallery, anything else the table page.
                             TNumberCase{"StyleMissing", "Make", "Style", nullptr, PageStyle, psTable},
                             TNumberCase{"Style0", "Make", "Style", "0", PageStyle, psTable},
                             TNumberCase{"Style1", "Make", "Style", "1", PageStyle, psGallery},
                             TNumberCase{"Style2", "Make", "Style", "2", PageStyle, psTable},
                             TNumberCase{"StyleMinus1", "Make", "Style", "-1", PageStyle, psTable},
                             TNumberCase{"StyleWord", "Make", "Style", "gallery", PageStyle, psTable},
                             TNumberCase{"DisplayXMissing", "Make", "DisplayX", nullptr, DisplaySizeX, 2000},
                             TNumberCase{"DisplayX1600", "Make", "DisplayX", "1600", DisplaySizeX, 1600},
                             TNumberCase{"DisplayXTooSmall", "Make", "DisplayX", "10", DisplaySizeX, 160},
                             TNumberCase{"DisplayYTooLarge", "Make", "DisplayY", "99999", DisplaySizeY, 8192},
                             // On if 1.
                             TNumberCase{"Sharpen2", "USM", "Set", "2", SharpenOn, false},
                             TNumberCase{"Sharpen1", "USM", "Set", "1", SharpenOn, true},
                             TNumberCase{"SharpenMinus1", "USM", "Set", "-1", SharpenOn, false},
                             TNumberCase{"SharpenHexOne", "USM", "Set", "$1", SharpenOn, true},
                             TNumberCase{"Strong1", "USM", "Kind", "1", SharpenStrong, true},
                             TNumberCase{"Exact1", "Thumbnail", "Exact", "1", ExactThumbnails, true},
                             TNumberCase{"Exact2", "Thumbnail", "Exact", "2", ExactThumbnails, false},
                             TNumberCase{"Quality1", "JPEG", "Quality", "1", QualityOn, true},
                             TNumberCase{"Quality2", "JPEG", "Quality", "2", QualityOn, false},
                             TNumberCase{"BkTable2", "Make", "BkTable", "2", BkTableOn, false},
                             TNumberCase{"BkTable1", "Make", "BkTable", "1", BkTableOn, true},
                             TNumberCase{"BkImage1", "Make", "BkImage", "1", BkImageOn, true},
                             TNumberCase{"Target1", "Make", "Target", "1", LinkNewWindow, true},
                             TNumberCase{"F2N", "Make", "F2N", "1", FolderToHTMLName, true},
                             TNumberCase{"F2T", "Make", "F2T", "1", FolderToTitle, true},
                             TNumberCase{"F2H", "Make", "F2H", "1", FolderToThumbName, true},
                             TNumberCase{"F2R", "Make", "F2R", "1", FolderToOriginalName, true},
                             TNumberCase{"Checked1", "Output", "Checked", "1", OutputChosen, true},
                             TNumberCase{"Checked2", "Output", "Checked", "2", OutputChosen, false},
                             // The page kind.
                             TNumberCase{"Web7", "Make", "Web", "7", PageKind, pkWeb},
                             TNumberCase{"Web1", "Make", "Web", "1", PageKind, pkLocal},
                             TNumberCase{"Web2", "Make", "Web", "2", PageKind, pkCDROM},
                             TNumberCase{"WebMinus1", "Make", "Web", "-1", PageKind, pkWeb},
                             TNumberCase{"WebWord", "Make", "Web", "local", PageKind, pkWeb},
                             // Numbers with their ranges.
                             TNumberCase{"QNumHex", "JPEG", "QNum", "0x50", QualityValue, 80},
                             TNumberCase{"QNumDollar", "JPEG", "QNum", "$50", QualityValue, 80},
                             TNumberCase{"QNumWord", "JPEG", "QNum", "eighty", QualityValue, 85},
                             TNumberCase{"QNumTrailingLetters", "JPEG", "QNum", "12abc", QualityValue, 85},
                             TNumberCase{"QNumEmpty", "JPEG", "QNum", "", QualityValue, 85},
                             TNumberCase{"QNum0", "JPEG", "QNum", "0", QualityValue, 1},
                             TNumberCase{"QNum500", "JPEG", "QNum", "500", QualityValue, 100},
                             TNumberCase{"QNumBlanks", "JPEG", "QNum", "  70  ", QualityValue, 70},
                             TNumberCase{"ThumbSizeX500", "ThumbSizeX", "X", "500", ThumbSizeX, 200},
                             TNumberCase{"ThumbSizeX10", "ThumbSizeX", "X", "10", ThumbSizeX, 32},
                             TNumberCase{"ThumbSizeYNegative", "ThumbSizeY", "Y", "-5", ThumbSizeY, 32},
                             TNumberCase{"ThumbSizeY120", "ThumbSizeY", "Y", "120", ThumbSizeY, 120},
                             TNumberCase{"Border9", "Make", "Border", "9", TableBorder, 5},
                             TNumberCase{"Border0", "Make", "Border", "0", TableBorder, 1},
                             TNumberCase{"ImgBorder6", "Make", "ImgBorder", "6", ImageBorder, 5},
                             TNumberCase{"Column11", "ColumnNumber", "Column", "11", Columns, 10},
                             TNumberCase{"Row100", "RowNumber", "Row", "100", Rows, 99},
                             TNumberCase{"Row0", "RowNumber", "Row", "0", Rows, 1},
                             TNumberCase{"LeftUnclamped", "Window", "Left", "-20", WindowLeft, -20},
                             TNumberCase{"TopHex", "Window", "Top", "0x10", WindowTop, 16},
                             TNumberCase{"TopWord", "Window", "Top", "top", WindowTop, 240},
                             TNumberCase{"Tree", "ViewSize", "Tree", "300", TreeWidth, 300},
                             TNumberCase{"List", "ViewSize", "List", "0", ListWidth, 0},
                             TNumberCase{"BackValue", "Color", "Back", "255", BackValue, 255},
                             TNumberCase{"TableValueWord", "Color", "Table", "grey", TableValue, 12632256}),
                         [](const auto &info) { return std::string(info.param.Name); });

struct TTextCase {
  const char *Name;
  const char *Section;
  const char *Key;
  const char *Stored;
  // A member pointer is enough here because the fields tested are all std::string.
  std::string TAlbumSettings::*Field;
  std::string Expected;
};
// The case's name in test names and failure messages.
void PrintTo(const TTextCase &c, std::ostream *os) { *os << c.Name; }

class LoadTextTest : public testing::TestWithParam<TTextCase> {};

TEST_P(LoadTextTest, GivesThisText) {
  const TTextCase &c = GetParam();
  TTestFolder folder;
  std::string iniPath = folder.Path("lorvane.ini");
  WriteBytes(iniPath, "[Other]\r\nx=1\r\n");
  if (c.Stored) TIniFile(iniPath).WriteString(c.Section, c.Key, c.Stored);
  EXPECT_EQ(LoadSettings(iniPath, Screen).*c.Field, c.Expected);
}

using S = TAlbumSettings;

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTextTest,
    testing::Values(
        TTextCase{"SourceDirectory", "ThumbDirectory", "Directory", "/photos/2004", &S::SourceDirectory,
                  "/photos/2004"},
        TTextCase{"Title", "HTMLTitle", "Title", "旅行 2004", &S::Title, "旅行 2004"},
        TTextCase{"Comment", "Comment", "Text", "  trimmed  ", &S::Comment, "trimmed"},
        TTextCase{"Maintainer", "Maintainer", "Name", "山田", &S::MaintainerName, "山田"},
        TTextCase{"IndexNameEmpty", "Index", "Name", "", &S::IndexName, ""},
        TTextCase{"IndexNameMissing", "Index", "Name", nullptr, &S::IndexName, "thumbnail"},
        TTextCase{"IndexExt", "Index", "Ext", "html", &S::IndexExt, "html"},
        TTextCase{"ThumbFolder", "Folder", "Thumb", "small", &S::ThumbFolderName, "small"},
        TTextCase{"OriginalFolderEmpty", "Folder", "Original", "", &S::OriginalFolderName, ""},
        TTextCase{"BkImgName", "Make", "BkImgName", "back.jpg", &S::BkImageName, "back.jpg"},
        TTextCase{"TitlePrefix", "Font", "FTitle", "<font size=5><b>", &S::TitlePrefix, "<font size=5><b>"},
        TTextCase{"TitleSuffix", "Font", "PTitle", "</b></font>", &S::TitleSuffix, "</b></font>"},
        TTextCase{"CommentPrefix", "Font", "FComment", "<i>", &S::CommentPrefix, "<i>"},
        TTextCase{"CommentSuffix", "Font", "PComment", "</i>", &S::CommentSuffix, "</i>"},
        TTextCase{"InfoPrefix", "Font", "FInfo", "<u>", &S::InfoPrefix, "<u>"},
        TTextCase{"InfoSuffix", "Font", "PInfo", "</u>", &S::InfoSuffix, "</u>"},
        TTextCase{"MaintainerPrefix", "Font", "FMaintainer", "<b>", &S::MaintainerPrefix, "<b>"},
        TTextCase{"MaintainerSuffix", "Font", "PMaintainer", "</b>", &S::MaintainerSuffix, "</b>"},
        TTextCase{"OutputFolderWithoutChoice", "Output", "Folder1", "/out", &S::OutputFolder, ""}),
    [](const auto &info) { return std::string(info.param.Name); });

// [Make] Order: a stored word and the order it gives; a word of neither order is named as
// unusable, so a run can say so.
struct TOrderCase {
  const char *Name;
  const char *Stored; // nullptr: no key
  TItemOrder Expected;
  bool Unusable;
};
void PrintTo(const TOrderCase &c, std::ostream *os) { *os << c.Name; }

class LoadOrderTest : public testing::TestWithParam<TOrderCase> {};

TEST_P(LoadOrderTest, GivesThisOrder) {
  const TOrderCase &c = GetParam();
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  WriteBytes(iniPath, "[Make]\r\nHTML=1\r\n");
  if (c.Stored) TIniFile(iniPath).WriteString("Make", "Order", c.Stored);
  const TAlbumSettings s = LoadSettings(iniPath, Screen);
  EXPECT_EQ(s.ItemOrder, c.Expected);
  EXPECT_EQ(s.UnusableValues,
            c.Unusable ? std::vector<std::string>{"[Make] Order"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOrderTest,
    testing::Values(TOrderCase{"Missing", nullptr, ioName, false}, TOrderCase{"Empty", "", ioName, false},
                    TOrderCase{"Name", "name", ioName, false}, TOrderCase{"Date", "date", ioDate, false},
                    TOrderCase{"DateInCapitals", "DATE", ioDate, false},
                    TOrderCase{"DateWithBlanks", "  date ", ioDate, false},
                    TOrderCase{"Number", "1", ioName, true}, TOrderCase{"OtherWord", "taken", ioName, true},
                    TOrderCase{"DateAndMore", "date taken", ioName, true}),
    [](const auto &info) { return std::string(info.param.Name); });

struct TImageFormatCase {
  const char *Name;
  const char *Stored; // nullptr: no key
  TGalleryImageFormat Expected;
};
void PrintTo(const TImageFormatCase &c, std::ostream *os) { *os << c.Name; }

class LoadImageFormatTest : public testing::TestWithParam<TImageFormatCase> {};

// [Gallery] ImageFormat: one of three words in any case; anything else is the default, WebP.
TEST_P(LoadImageFormatTest, GivesThisFormat) {
  const TImageFormatCase &c = GetParam();
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  WriteBytes(iniPath, "[Other]\r\nx=1\r\n");
  if (c.Stored) TIniFile(iniPath).WriteString("Gallery", "ImageFormat", c.Stored);
  EXPECT_EQ(LoadSettings(iniPath, Screen).GalleryImageFormat, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadImageFormatTest,
                         testing::Values(TImageFormatCase{"Missing", nullptr, gfWebp},
                                         TImageFormatCase{"Webp", "webp", gfWebp},
                                         TImageFormatCase{"Jpeg", "jpeg", gfJpeg},
                                         TImageFormatCase{"AvifUpperCase", "AVIF", gfAvif},
                                         TImageFormatCase{"JpegWithBlanks", "  Jpeg ", gfJpeg},
                                         TImageFormatCase{"JpgIsNoFormatName", "jpg", gfWebp},
                                         TImageFormatCase{"Empty", "", gfWebp},
                                         TImageFormatCase{"Unknown", "gif", gfWebp}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(LoadSettingsTest, OutputFolderOnlyWhenChosen) {
  // Folder1 is the same in both files and just Checked changes, so the difference in the result
  // comes from the switch. The second WriteBytes replaces the first content.
  WriteBytes(IniPath, "[Output]\r\nChecked=0\r\nFolder1=/web/album\r\n");
  EXPECT_EQ(LoadSettings(IniPath, Screen).OutputFolder, "");
  WriteBytes(IniPath, "[Output]\r\nChecked=1\r\nFolder1=/web/album\r\n");
  EXPECT_EQ(LoadSettings(IniPath, Screen).OutputFolder, "/web/album");
}

TEST_F(LoadSettingsTest, ColourValueAndHexAreReadIndependently) {
  // Back has just its number and Table just its hex text, so each field must keep the default for
  // its other half. The number 255 therefore stands beside #FFFFFF: neither half is worked out
  // from the other. The empty TextRGB is present and replaces the default #000000.
  WriteBytes(IniPath, "[Color]\r\nBack=255\r\nTableRGB=#123456\r\nTextRGB=\r\n");
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  EXPECT_EQ(s.BackColor.Value, 255);
  EXPECT_EQ(s.BackColor.Hex, "#FFFFFF");
  EXPECT_EQ(s.TableColor.Value, 12632256);
  EXPECT_EQ(s.TableColor.Hex, "#123456");
  EXPECT_EQ(s.TextColor.Hex, "");
}

TEST_F(LoadSettingsTest, LongTextIsCut) {
  // Written as raw bytes, so TIniFile's writing side plays no part and the cut from 3000 to 2047
  // happens while loading.
  WriteBytes(IniPath, "[HTMLTitle]\r\nTitle=" + std::string(3000, 't') + "\r\n");
  EXPECT_EQ(LoadSettings(IniPath, Screen).Title, std::string(2047, 't'));
}

TEST_F(LoadSettingsTest, ReadsCp932Bytes) {
  // Lower-case names and blanks around the equals sign must still match. The value is three
  // characters of two bytes each, and the blank after them is trimmed.
  WriteBytes(IniPath, "[htmltitle]\r\ntitle = \x83\x65\x83\x58\x83\x67 \r\n");
  EXPECT_EQ(LoadSettings(IniPath, Screen).Title, "テスト");
}

} // namespace
} // namespace lorvane
