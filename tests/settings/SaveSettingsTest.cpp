#include "AlbumSettings.h"
#include "IniFile.h"
#include "TextCodec.h"
#include "UserError.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TFileSizeLimit;
using test::TTestFolder;
using test::WriteBytes;

const TScreenMetrics Screen{1920, 1080, 800, 600};

// Every field away from its default, the ones that are not saved at exit included.
TAlbumSettings Edited() {
  TAlbumSettings s;
  s.WindowLeft = 12;
  s.WindowTop = -3;
  s.TreeWidth = 250;
  s.ListWidth = 180;
  s.ThumbnailView = false;
  s.SourceDirectory = "/photos/旅行";
  s.ThumbSizeX = 120;
  s.ThumbSizeY = 100;
  s.SharpenOn = true;
  s.SharpenStrong = true;
  s.QualityOn = false;
  s.QualityValue = 70;
  s.MakeHTML = true;
  s.PageKind = pkCDROM;
  s.TableOn = false;
  s.TableBorder = 3;
  s.ImageBorderOn = true;
  s.ImageBorder = 2;
  s.Title = "旅行";
  s.Comment = "café";
  s.Columns = 4;
  s.Rows = 5;
  s.ShowName = true;
  s.ShowFileSize = false;
  s.ShowPictureSize = true;
  s.MaintainerName = "山田";
  s.OutputChosen = true;
  s.OutputFolder = "/web/out";
  s.IndexName = "index";
  s.IndexExt = "html";
  s.ThumbFolderName = "small";
  s.OriginalFolderName = "big";
  s.OpenBrowser = false;
  s.LinkNewWindow = true;
  s.CopyOriginals = false;
  s.BkImageOn = true;
  s.BkTableOn = true;
  s.BkImageName = "back.jpg";
  s.FolderToHTMLName = s.FolderToTitle = s.FolderToThumbName = s.FolderToOriginalName = true;
  s.SizeInKB = false;
  s.TitlePrefix = "<b>";
  s.TitleSuffix = "</b>";
  s.BackColor = {255, "#FF0000"};
  return s;
}

class SaveSettingsTest : public testing::Test {
protected:
  TTestFolder Folder;
  std::string IniPath = Folder.Path("lorvane.ini");
};

TEST_F(SaveSettingsTest, WritesExactlyTheMainWindowKeysInOrder) {
  SaveAtExit(Edited(), IniPath);
  EXPECT_EQ(ReadBytes(IniPath),
            "[Window]\r\nLeft=12\r\nTop=-3\r\n"
            "[ViewSize]\r\nTree=250\r\nList=180\r\n"
            "[ThumbDirectory]\r\nDirectory=/photos/" +
                Utf8ToCp932("旅行") +
                "\r\n"
                "[ThumbSizeX]\r\nX=120\r\n"
                "[ThumbSizeY]\r\nY=100\r\n"
                "[JPEG]\r\nQuality=0\r\nQNum=70\r\n"
                "[USM]\r\nSet=1\r\nKind=1\r\n"
                "[HTMLSet]\r\nSet=1\r\n"
                "[Make]\r\nHTML=1\r\nWeb=2\r\nTable=0\r\nImgTable=1\r\nBorder=3\r\nImgBorder=2\r\n"
                "[HTMLTitle]\r\nTitle=" +
                Utf8ToCp932("旅行") +
                "\r\n"
                "[Comment]\r\nText=caf&#233;\r\n"
                "[ColumnNumber]\r\nColumn=4\r\n"
                "[RowNumber]\r\nRow=5\r\n"
                "[CheckBox]\r\nName=1\r\nFileSize=0\r\nPictureSize=1\r\n"
                "[Maintainer]\r\nName=" +
                Utf8ToCp932("山田") +
                "\r\n"
                "[Output]\r\nChecked=1\r\nFolder1=/web/out\r\n"
                "[Index]\r\nName=index\r\nExt=html\r\n"
                "[Folder]\r\nThumb=small\r\nOriginal=big\r\n");
}

TEST_F(SaveSettingsTest, LeavesEveryOtherByteOfAnExistingFile) {
  WriteBytes(IniPath, "; kept\r\n"
                      "[Window]\r\nLeft=1\r\nTop=2\r\n\r\n"
                      "[Color]\r\nBack=65280\r\nBackRGB=#00FF00\r\n\r\n"
                      "[Make]\r\nhtml=0\r\nWeb=1\r\nF2N=0\r\nCopy=0\r\nBkTable=2\r\n\r\n"
                      "[Output]\r\nChecked=1\r\nFolder1=/old/place\r\n\r\n"
                      "[Unknown]\r\n Odd = Spacing \r\n");
  TAlbumSettings s = Edited();
  s.OutputChosen = false;
  SaveAtExit(s, IniPath);
  EXPECT_EQ(
      ReadBytes(IniPath),
      "; kept\r\n"
      "[Window]\r\nLeft=12\r\nTop=-3\r\n\r\n"
      "[Color]\r\nBack=65280\r\nBackRGB=#00FF00\r\n\r\n"
      "[Make]\r\nHTML=1\r\nWeb=2\r\nF2N=0\r\nCopy=0\r\nBkTable=2\r\nTable=0\r\nImgTable=1\r\nBorder=3\r\n"
      "ImgBorder=2\r\n\r\n"
      "[Output]\r\nChecked=0\r\nFolder1=/old/place\r\n\r\n"
      "[Unknown]\r\n Odd = Spacing \r\n"
      "[ViewSize]\r\nTree=250\r\nList=180\r\n"
      "[ThumbDirectory]\r\nDirectory=/photos/" +
          Utf8ToCp932("旅行") +
          "\r\n"
          "[ThumbSizeX]\r\nX=120\r\n"
          "[ThumbSizeY]\r\nY=100\r\n"
          "[JPEG]\r\nQuality=0\r\nQNum=70\r\n"
          "[USM]\r\nSet=1\r\nKind=1\r\n"
          "[HTMLSet]\r\nSet=1\r\n"
          "[HTMLTitle]\r\nTitle=" +
          Utf8ToCp932("旅行") +
          "\r\n"
          "[Comment]\r\nText=caf&#233;\r\n"
          "[ColumnNumber]\r\nColumn=4\r\n"
          "[RowNumber]\r\nRow=5\r\n"
          "[CheckBox]\r\nName=1\r\nFileSize=0\r\nPictureSize=1\r\n"
          "[Maintainer]\r\nName=" +
          Utf8ToCp932("山田") +
          "\r\n"
          "[Index]\r\nName=index\r\nExt=html\r\n"
          "[Folder]\r\nThumb=small\r\nOriginal=big\r\n");
}

TEST_F(SaveSettingsTest, SavedFieldsLoadBack) {
  TAlbumSettings saved = Edited();
  SaveAtExit(saved, IniPath);
  TAlbumSettings loaded = LoadSettings(IniPath, Screen);
  EXPECT_EQ(loaded.WindowLeft, saved.WindowLeft);
  EXPECT_EQ(loaded.WindowTop, saved.WindowTop);
  EXPECT_EQ(loaded.TreeWidth, saved.TreeWidth);
  EXPECT_EQ(loaded.ListWidth, saved.ListWidth);
  EXPECT_EQ(loaded.SourceDirectory, saved.SourceDirectory);
  EXPECT_EQ(loaded.ThumbSizeX, saved.ThumbSizeX);
  EXPECT_EQ(loaded.ThumbSizeY, saved.ThumbSizeY);
  EXPECT_EQ(loaded.SharpenOn, saved.SharpenOn);
  EXPECT_EQ(loaded.SharpenStrong, saved.SharpenStrong);
  EXPECT_EQ(loaded.QualityOn, saved.QualityOn);
  EXPECT_EQ(loaded.QualityValue, saved.QualityValue);
  EXPECT_TRUE(loaded.SaveSettings);
  EXPECT_EQ(loaded.MakeHTML, saved.MakeHTML);
  EXPECT_EQ(loaded.PageKind, saved.PageKind);
  EXPECT_EQ(loaded.TableOn, saved.TableOn);
  EXPECT_EQ(loaded.TableBorder, saved.TableBorder);
  EXPECT_EQ(loaded.ImageBorderOn, saved.ImageBorderOn);
  EXPECT_EQ(loaded.ImageBorder, saved.ImageBorder);
  EXPECT_EQ(loaded.Title, saved.Title);
  EXPECT_EQ(loaded.Comment, saved.Comment);
  EXPECT_EQ(loaded.Columns, saved.Columns);
  EXPECT_EQ(loaded.Rows, saved.Rows);
  EXPECT_EQ(loaded.ShowName, saved.ShowName);
  EXPECT_EQ(loaded.ShowFileSize, saved.ShowFileSize);
  EXPECT_EQ(loaded.ShowPictureSize, saved.ShowPictureSize);
  EXPECT_EQ(loaded.MaintainerName, saved.MaintainerName);
  EXPECT_EQ(loaded.OutputChosen, saved.OutputChosen);
  EXPECT_EQ(loaded.OutputFolder, saved.OutputFolder);
  EXPECT_EQ(loaded.IndexName, saved.IndexName);
  EXPECT_EQ(loaded.IndexExt, saved.IndexExt);
  EXPECT_EQ(loaded.ThumbFolderName, saved.ThumbFolderName);
  EXPECT_EQ(loaded.OriginalFolderName, saved.OriginalFolderName);
  // Not saved at exit: these keep their defaults.
  EXPECT_TRUE(loaded.CopyOriginals);
  EXPECT_EQ(loaded.TitlePrefix, "");
  EXPECT_EQ(loaded.BackColor.Value, 16777215);
  EXPECT_TRUE(loaded.SizeInKB);
}

// The file list's view goes into the file once thumbnails are shown; a file from before
// whose list kept its names keeps its bytes.
struct TViewCase {
  const char *Name;
  const char *Before; // nullptr: no file yet
  bool Thumbnails;
  const char *Written; // the [ViewSize] line after List and before the next section, "" for none
};
void PrintTo(const TViewCase &c, std::ostream *os) { *os << c.Name; }

class SaveViewTest : public SaveSettingsTest, public testing::WithParamInterface<TViewCase> {};

TEST_P(SaveViewTest, WritesTheViewOnlyWhenItSaysSomething) {
  const TViewCase &c = GetParam();
  if (c.Before) WriteBytes(IniPath, c.Before);
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  s.ThumbnailView = c.Thumbnails;
  SaveAtExit(s, IniPath);
  const std::string bytes = ReadBytes(IniPath);
  EXPECT_NE(bytes.find("List=165\r\n" + std::string(c.Written) + "["), std::string::npos) << bytes;
  if (!*c.Written) {
    EXPECT_EQ(bytes.find("Thumbnails"), std::string::npos) << bytes;
  }
  EXPECT_EQ(LoadSettings(IniPath, Screen).ThumbnailView, c.Thumbnails);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveViewTest,
    testing::Values(
        TViewCase{"NewFileWithThumbnails", nullptr, true, "Thumbnails=1\r\n"},
        TViewCase{"NewFileWithNames", nullptr, false, ""},
        TViewCase{"OldFileKeepingNames", "[HTMLSet]\r\nSet=1\r\n", false, ""},
        TViewCase{"OldFileTurnedToThumbnails", "[HTMLSet]\r\nSet=1\r\n", true, "Thumbnails=1\r\n"},
        TViewCase{"KeyTurnedBackToNames", "[ViewSize]\r\nTree=207\r\nList=165\r\nThumbnails=1\r\n", false,
                  "Thumbnails=0\r\n"}),
    [](const testing::TestParamInfo<TViewCase> &info) { return std::string(info.param.Name); });

TEST_F(SaveSettingsTest, GalleryChoiceLoadsBack) {
  TAlbumSettings saved = Edited();
  saved.PageStyle = psGallery;
  saved.DisplaySizeX = 1600;
  saved.DisplaySizeY = 900;
  SaveAtExit(saved, IniPath);
  TAlbumSettings loaded = LoadSettings(IniPath, Screen);
  EXPECT_EQ(loaded.PageStyle, psGallery);
  EXPECT_EQ(loaded.DisplaySizeX, 1600);
  EXPECT_EQ(loaded.DisplaySizeY, 900);
}

// The gallery's image format is written once chosen, and then kept as chosen.
TEST_F(SaveSettingsTest, ImageFormatIsWrittenOnceChosen) {
  TAlbumSettings saved = Edited();
  SaveAtExit(saved, IniPath);
  EXPECT_FALSE(TIniFile(IniPath).ReadRaw("Gallery", "ImageFormat"));
  for (const TGalleryImageFormat format : {gfAvif, gfJpeg, gfWebp}) {
    saved.GalleryImageFormat = format;
    SaveAtExit(saved, IniPath);
    EXPECT_EQ(TIniFile(IniPath).ReadString("Gallery", "ImageFormat", "(absent)"),
              GalleryImageFormatWord(format));
    EXPECT_EQ(LoadSettings(IniPath, Screen).GalleryImageFormat, format);
  }
}

TEST_F(SaveSettingsTest, OrderByDateLoadsBackAndByNameIsWrittenOnlyOnceInTheFile) {
  TAlbumSettings saved = Edited();
  saved.ItemOrder = ioDate;
  SaveAtExit(saved, IniPath);
  EXPECT_NE(ReadBytes(IniPath).find("ImgBorder=2\r\nOrder=date\r\n"), std::string::npos);
  EXPECT_EQ(LoadSettings(IniPath, Screen).ItemOrder, ioDate);
  // Back to the name once chosen: the key stays and says so.
  saved.ItemOrder = ioName;
  SaveAtExit(saved, IniPath);
  EXPECT_NE(ReadBytes(IniPath).find("Order=name\r\n"), std::string::npos);
  EXPECT_EQ(LoadSettings(IniPath, Screen).ItemOrder, ioName);
}

TEST_F(SaveSettingsTest, OffWritesOnlyTheSwitchAndRemovesTheOldFile) {
  const std::string before = "; kept\r\n[HTMLSet]\r\nSet=1\r\n\r\n[HTMLTitle]\r\nTitle=Old\r\n";
  WriteBytes(IniPath, before);
  WriteBytes(Folder.Path("Lorvex.ini"), "[HTMLSet]\r\nSet=1\r\n");
  WriteBytes(Folder.Path("lorvex.ini"), "other case, other file");
  TAlbumSettings s = Edited();
  s.SaveSettings = false;
  SaveAtExit(s, IniPath);
  EXPECT_EQ(ReadBytes(IniPath), "; kept\r\n[HTMLSet]\r\nSet=0\r\n\r\n[HTMLTitle]\r\nTitle=Old\r\n");
  EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"lorvane.ini", "lorvex.ini"}));

  TAlbumSettings loaded = LoadSettings(IniPath, Screen);
  EXPECT_FALSE(loaded.SaveSettings);
  EXPECT_EQ(loaded.Title, "Old");
}

TEST_F(SaveSettingsTest, OffWithoutFileWritesTheSwitch) {
  TAlbumSettings s;
  s.SaveSettings = false;
  SaveAtExit(s, IniPath);
  EXPECT_EQ(ReadBytes(IniPath), "[HTMLSet]\r\nSet=0\r\n");
}

// The obsolete name is never the settings file itself, by its own name or through a link.
TEST_F(SaveSettingsTest, OffKeepsTheSettingsFileNamedLorvexIni) {
  const std::string lorvexPath = Folder.Path("Lorvex.ini");
  const std::string before = "[HTMLTitle]\r\nTitle=Old\r\n[Color]\r\nBack=255\r\n";
  for (const std::string &settingsPath : {lorvexPath, Folder.Path("./Lorvex.ini"), IniPath}) {
    SCOPED_TRACE(settingsPath);
    std::filesystem::remove(IniPath);
    if (settingsPath == IniPath) std::filesystem::create_symlink("Lorvex.ini", IniPath);
    WriteBytes(lorvexPath, before);
    TAlbumSettings s;
    s.SaveSettings = false;
    SaveAtExit(s, settingsPath);
    EXPECT_EQ(ReadBytes(lorvexPath), before + "[HTMLSet]\r\nSet=0\r\n");
    TAlbumSettings loaded = LoadSettings(settingsPath, Screen);
    EXPECT_FALSE(loaded.SaveSettings);
    EXPECT_EQ(loaded.Title, "Old");
    EXPECT_EQ(loaded.BackColor.Value, 255);
  }
}

TEST_F(SaveSettingsTest, ColourChosenWhileOffSurvivesButTheTitleDoesNot) {
  SaveAtExit(Edited(), IniPath);
  TAlbumSettings s = LoadSettings(IniPath, Screen);
  s.SaveSettings = false;
  s.Title = "typed this run";
  s.TextColor = {255, ColorToHex(255)};
  WriteColor(IniPath, csText, s.TextColor);
  SaveAtExit(s, IniPath);
  TAlbumSettings next = LoadSettings(IniPath, Screen);
  EXPECT_EQ(next.TextColor.Value, 255);
  EXPECT_EQ(next.TextColor.Hex, "#FF0000");
  EXPECT_EQ(next.Title, "旅行");
  EXPECT_FALSE(next.SaveSettings);
}

TEST_F(SaveSettingsTest, FailedSaveNamesTheFile) {
  WriteBytes(Folder.Path("file"), "x");
  for (bool saveSettings : {true, false}) {
    TAlbumSettings s;
    s.SaveSettings = saveSettings;
    try {
      SaveAtExit(s, Folder.Path("file/lorvane.ini"));
      ADD_FAILURE() << "no error";
    } catch (const EUserError &e) {
      EXPECT_EQ(std::string(e.what()), Folder.Path("file/lorvane.ini") + " に書き込めません");
    }
  }
}

TEST_F(SaveSettingsTest, StopsAtTheFirstFailingKey) {
  const std::string firstKeys = "[Window]\r\nLeft=12\r\nTop=-3\r\n";
  {
    TFileSizeLimit limit(firstKeys.size());
    EXPECT_THROW(SaveAtExit(Edited(), IniPath), EUserError);
  }
  EXPECT_EQ(ReadBytes(IniPath), firstKeys);
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"lorvane.ini"});
}

} // namespace
} // namespace lorvane
