#include "AlbumSettings.h"

#include "ExecutablePath.h"
#include "IniFile.h"
#include "SettingsPlace.h"
#include "TextCodec.h"
#include "UserError.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace lorvane {

namespace {

// The two rules by which a stored number becomes a switch.
bool OnIf1(const TIniSnapshot &ini, const char *section, const char *key) {
  // A missing key, a text that is no number and a 2 all give off; only 1 is on.
  return ini.ReadInteger(section, key, 0) == 1;
}
bool OnUnless0(const TIniSnapshot &ini, const char *section, const char *key) {
  // The opposite leaning: a missing key, a text that is no number and a 2 all give on; only 0 is
  // off.
  return ini.ReadInteger(section, key, 1) != 0;
}
// The clamp comes after the missing value is put in, so `missing` has to lie within low and high
// itself. With QNum (85, 1 to 100) a stored 250 gives 100, 0 gives 1, and "abc" gives 85.
int Ranged(const TIniSnapshot &ini, const char *section, const char *key, int missing, int low, int high) {
  return std::clamp(ini.ReadInteger(section, key, missing), low, high);
}

// One of x264's presets; anything else is the default, never handed to the encoder.
std::string VideoPresetOf(const std::string &stored) {
  static const char *const presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                        "medium",    "slow",      "slower",   "veryslow"};
  for (const char *preset : presets)
    if (stored == preset) return stored;
  return "veryfast";
}

// One of the words, in any letter case; anything else is WebP, the default.
TGalleryImageFormat GalleryImageFormatOf(const std::string &stored) {
  std::string word = stored;
  for (char &c : word)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  for (const TGalleryImageFormat format : {gfWebp, gfJpeg, gfAvif})
    if (word == GalleryImageFormatWord(format)) return format;
  return gfWebp;
}

// Anything but 1 is the table page, so a file from a later version still opens.
TPageStyle PageStyleOf(int stored) { return stored == 1 ? psGallery : psTable; }

// Unknown numbers fall back to pkWeb, which is also the missing value: a stored 3 loads as pkWeb
// and is saved as 0 at the next exit that saves.
TPageKind PageKindOf(int stored) {
  if (stored == 1) return pkLocal;
  if (stored == 2) return pkCDROM;
  return pkWeb;
}

// `color` comes in holding its default and is overwritten in place.
void LoadColor(const TIniSnapshot &ini, TColorSlot slot, TPageColor &color) {
  // Value and Hex are separate keys, each with its own default.
  color.Value = ini.ReadInteger("Color", ColorValueKey(slot), color.Value);
  color.Hex = ini.ReadString("Color", ColorHexKey(slot), color.Hex);
}

int Switch(bool on) { return on ? 1 : 0; }

// Two names of one file (through a symbolic or hard link) count as the same.
bool IsSameFile(const std::string &a, const std::string &b) {
  // The comparison of the spellings comes first because equivalent() reports an error when neither
  // file exists, and an error counts as "not the same" here. "/a/./b.ini" and "/a/b.ini" are thus
  // the same even before the file is made.
  std::error_code ec;
  if (std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal()) return true;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

// Only a dot within the file name starts an extension. "/opt/app.bin" gives "/opt/app.ini", while
// in "/opt/a.b/app" the last dot (6) lies before the name (9), so the result is
// "/opt/a.b/app.ini".
std::string SettingsPathFor(const std::string &executablePath) {
  size_t slash = executablePath.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = executablePath.find_last_of('.');
  if (dot != std::string::npos && dot >= nameStart) return executablePath.substr(0, dot) + ".ini";
  return executablePath + ".ini";
}

std::string SettingsPath() {
  return SettingsFilePlace(SettingsPathFor(ExecutablePath()), ProcessEnvironment(), true);
}

// The text must match byte for byte. The pointer leads into s.FileSpellings, so it is valid only
// while s lives and that vector is not changed.
const std::string *FileSpellingOf(const TAlbumSettings &s, std::string_view text) {
  for (const TFileSpelling &spelling : s.FileSpellings)
    if (spelling.Text == text) return &spelling.Bytes;
  return nullptr;
}

TAlbumSettings LoadSettings(const std::string &iniPath, const TScreenMetrics &screen) {
  std::string bytes;
  const TFileReadResult read = ReadSettingsBytes(iniPath, bytes);
  if (read == frFailed) throw EUserError(SettingsReadProblem(iniPath, read));
  return SettingsFromProfile(TIniSnapshot(std::move(bytes)), screen, read == frAbsent);
}

TAlbumSettings DefaultSettings(const TScreenMetrics &screen) {
  return SettingsFromProfile(TIniSnapshot(), screen);
}

TAlbumSettings SettingsFromProfile(const TIniSnapshot &ini, const TScreenMetrics &screen, bool newFile) {
  TAlbumSettings s;
  const bool cp932 = ini.Encoding() == peCp932;
  // A text, and the file's own bytes of it when writing it anew would give other bytes.
  auto text = [&](const char *section, const char *key, const char *missing) {
    std::string value = ini.ReadString(section, key, missing);
    if (cp932) {
      auto stored = ini.ReadStored(section, key);
      if (stored && Utf8ToCp932(value) != *stored && !FileSpellingOf(s, value))
        s.FileSpellings.push_back({value, *stored});
    }
    return value;
  };
  s.WindowLeft = ini.ReadInteger("Window", "Left", (screen.ScreenWidth - screen.WindowWidth) / 2);
  s.WindowTop = ini.ReadInteger("Window", "Top", (screen.ScreenHeight - screen.WindowHeight) / 2);
  s.WindowWidth = std::max(0, ini.ReadInteger("Window", "Width", 0));
  s.WindowHeight = std::max(0, ini.ReadInteger("Window", "Height", 0));
  s.TreeWidth = ini.ReadInteger("ViewSize", "Tree", 207);
  s.ListWidth = ini.ReadInteger("ViewSize", "List", 165);
  s.ThumbnailView = ini.ReadInteger("ViewSize", "Thumbnails", newFile ? 1 : 0) == 1;
  s.SourceDirectory = text("ThumbDirectory", "Directory", "");

  s.VideoMaxSize = Ranged(ini, "Video", "MaxSize", 1080, 144, 4320);
  s.VideoCrf = Ranged(ini, "Video", "Crf", 23, 0, 51);
  s.VideoPreset = VideoPresetOf(text("Video", "Preset", "veryfast"));
  s.ThumbSizeX = Ranged(ini, "ThumbSizeX", "X", 150, 32, 200);
  s.ThumbSizeY = Ranged(ini, "ThumbSizeY", "Y", 150, 32, 200);
  s.SharpenOn = OnIf1(ini, "USM", "Set");
  s.SharpenStrong = OnIf1(ini, "USM", "Kind");
  s.ExactThumbnails = OnIf1(ini, "Thumbnail", "Exact");
  s.QualityOn = OnIf1(ini, "JPEG", "Quality");
  s.QualityValue = Ranged(ini, "JPEG", "QNum", 85, 1, 100);
  s.SaveSettings = OnUnless0(ini, "HTMLSet", "Set");

  s.MakeHTML = OnUnless0(ini, "Make", "HTML");
  s.PageKind = PageKindOf(ini.ReadInteger("Make", "Web", pkWeb));
  s.TableOn = OnUnless0(ini, "Make", "Table");
  s.TableBorder = Ranged(ini, "Make", "Border", 1, 1, 5);
  s.ImageBorderOn = OnUnless0(ini, "Make", "ImgTable");
  s.ImageBorder = Ranged(ini, "Make", "ImgBorder", 1, 1, 5);
  s.Title = text("HTMLTitle", "Title", "");
  s.Comment = text("Comment", "Text", "");
  s.Columns = Ranged(ini, "ColumnNumber", "Column", 1, 1, 10);
  s.Rows = Ranged(ini, "RowNumber", "Row", 1, 1, 99);
  s.ShowName = OnUnless0(ini, "CheckBox", "Name");
  s.ShowFileSize = OnUnless0(ini, "CheckBox", "FileSize");
  s.ShowPictureSize = OnUnless0(ini, "CheckBox", "PictureSize");
  s.MaintainerName = text("Maintainer", "Name", "");

  s.OutputChosen = OnIf1(ini, "Output", "Checked");
  if (s.OutputChosen) s.OutputFolder = text("Output", "Folder1", "");
  s.IndexName = text("Index", "Name", "thumbnail");
  s.IndexExt = text("Index", "Ext", "htm");
  s.ThumbFolderName = text("Folder", "Thumb", "thumbnail");
  s.OriginalFolderName = text("Folder", "Original", "picture");

  s.OpenBrowser = OnUnless0(ini, "Make", "Browse");
  s.LinkNewWindow = OnIf1(ini, "Make", "Target");
  s.CopyOriginals = ini.ReadInteger("Make", "Copy", 0) != 1; // the key stores "do not copy"
  s.BkImageOn = OnIf1(ini, "Make", "BkImage");
  s.BkTableOn = OnIf1(ini, "Make", "BkTable"); // 2 (ticked but not applying) is off
  s.BkImageName = text("Make", "BkImgName", "");
  s.FolderToHTMLName = OnIf1(ini, "Make", "F2N");
  s.FolderToTitle = OnIf1(ini, "Make", "F2T");
  s.FolderToThumbName = OnIf1(ini, "Make", "F2H");
  s.FolderToOriginalName = OnIf1(ini, "Make", "F2R");
  s.SubFolders = OnIf1(ini, "Make", "SubFolders");
  s.PageStyle = PageStyleOf(ini.ReadInteger("Make", "Style", psTable));
  s.DisplaySizeX = Ranged(ini, "Make", "DisplayX", DefaultDisplayBox, 160, 8192);
  s.DisplaySizeY = Ranged(ini, "Make", "DisplayY", DefaultDisplayBox, 160, 8192);
  s.GalleryImageFormat = GalleryImageFormatOf(text("Gallery", "ImageFormat", "webp"));
  if (const std::string order = ini.ReadString("Make", "Order", "");
      !order.empty() && !ItemOrderNamed(order, s.ItemOrder))
    s.UnusableValues.push_back("[Make] Order");
  s.SizeInKB = OnUnless0(ini, "FontInfo", "SizeType");

  s.TitlePrefix = text("Font", "FTitle", "");
  s.TitleSuffix = text("Font", "PTitle", "");
  s.CommentPrefix = text("Font", "FComment", "");
  s.CommentSuffix = text("Font", "PComment", "");
  s.InfoPrefix = text("Font", "FInfo", "");
  s.InfoSuffix = text("Font", "PInfo", "");
  s.MaintainerPrefix = text("Font", "FMaintainer", "");
  s.MaintainerSuffix = text("Font", "PMaintainer", "");

  for (TColorSlot slot : {csBack, csText, csComment, csTable, csTableBk, csInfo, csPerson})
    LoadColor(ini, slot, ColorField(s, slot));

  // No preference on this platform moves the pointer to a dialog's default button.
  s.SnapToDefault = false;
  return s;
}

void SaveAtExit(const TAlbumSettings &s, const std::string &iniPath) {
  TIniFile ini(iniPath);
  if (!s.SaveSettings) {
    // The settings file's name when the executable carried the application title. When
    // that is the settings file itself (or the same file by another name), it stays.
    std::string obsolete = FolderOf(iniPath) + "/Lorvex.ini";
    if (!IsSameFile(obsolete, iniPath)) ::unlink(obsolete.c_str());
    ini.WriteInteger("HTMLSet", "Set", 0);
    return;
  }
  ini.WriteInteger("Window", "Left", s.WindowLeft);
  ini.WriteInteger("Window", "Top", s.WindowTop);
  if (s.WindowWidth > 0 && s.WindowHeight > 0) {
    ini.WriteInteger("Window", "Width", s.WindowWidth);
    ini.WriteInteger("Window", "Height", s.WindowHeight);
  }
  ini.WriteInteger("ViewSize", "Tree", s.TreeWidth);
  ini.WriteInteger("ViewSize", "List", s.ListWidth);
  // Written once it is in the file or the thumbnails are shown, so a file from before in
  // which the list kept its names keeps its bytes.
  if (s.ThumbnailView || ini.ReadRaw("ViewSize", "Thumbnails"))
    ini.WriteInteger("ViewSize", "Thumbnails", Switch(s.ThumbnailView));
  ini.WriteString("ThumbDirectory", "Directory", s.SourceDirectory);
  ini.WriteInteger("ThumbSizeX", "X", s.ThumbSizeX);
  ini.WriteInteger("ThumbSizeY", "Y", s.ThumbSizeY);
  ini.WriteInteger("JPEG", "Quality", Switch(s.QualityOn));
  ini.WriteInteger("JPEG", "QNum", s.QualityValue);
  ini.WriteInteger("USM", "Set", Switch(s.SharpenOn));
  ini.WriteInteger("USM", "Kind", Switch(s.SharpenStrong));
  // Written only once it was ever on, so a file of the default settings keeps its bytes.
  if (s.SubFolders || ini.ReadRaw("Make", "SubFolders"))
    ini.WriteInteger("Make", "SubFolders", Switch(s.SubFolders));
  if (s.ExactThumbnails || ini.ReadRaw("Thumbnail", "Exact"))
    ini.WriteInteger("Thumbnail", "Exact", Switch(s.ExactThumbnails));
  const TAlbumSettings defaults;
  if (s.VideoMaxSize != defaults.VideoMaxSize || ini.ReadRaw("Video", "MaxSize"))
    ini.WriteInteger("Video", "MaxSize", s.VideoMaxSize);
  if (s.VideoCrf != defaults.VideoCrf || ini.ReadRaw("Video", "Crf"))
    ini.WriteInteger("Video", "Crf", s.VideoCrf);
  if (s.VideoPreset != defaults.VideoPreset || ini.ReadRaw("Video", "Preset"))
    ini.WriteString("Video", "Preset", s.VideoPreset);
  if (s.GalleryImageFormat != defaults.GalleryImageFormat || ini.ReadRaw("Gallery", "ImageFormat"))
    ini.WriteString("Gallery", "ImageFormat", GalleryImageFormatWord(s.GalleryImageFormat));
  ini.WriteInteger("HTMLSet", "Set", 1);
  ini.WriteInteger("Make", "HTML", Switch(s.MakeHTML));
  ini.WriteInteger("Make", "Web", s.PageKind);
  ini.WriteInteger("Make", "Table", Switch(s.TableOn));
  ini.WriteInteger("Make", "ImgTable", Switch(s.ImageBorderOn));
  ini.WriteInteger("Make", "Border", s.TableBorder);
  ini.WriteInteger("Make", "ImgBorder", s.ImageBorder);
  WritePageStyle(iniPath, s.PageStyle, s.DisplaySizeX, s.DisplaySizeY);
  // Written only once chosen, so a file from before keeps its bytes and its order by name.
  if (s.ItemOrder != defaults.ItemOrder || ini.ReadRaw("Make", "Order"))
    ini.WriteString("Make", "Order", ItemOrderName(s.ItemOrder));
  ini.WriteString("HTMLTitle", "Title", s.Title);
  ini.WriteString("Comment", "Text", s.Comment);
  ini.WriteInteger("ColumnNumber", "Column", s.Columns);
  ini.WriteInteger("RowNumber", "Row", s.Rows);
  ini.WriteInteger("CheckBox", "Name", Switch(s.ShowName));
  ini.WriteInteger("CheckBox", "FileSize", Switch(s.ShowFileSize));
  ini.WriteInteger("CheckBox", "PictureSize", Switch(s.ShowPictureSize));
  ini.WriteString("Maintainer", "Name", s.MaintainerName);
  // While the output is beside the originals, Folder1 keeps the last chosen folder.
  ini.WriteInteger("Output", "Checked", Switch(s.OutputChosen));
  if (s.OutputChosen) ini.WriteString("Output", "Folder1", s.OutputFolder);
  ini.WriteString("Index", "Name", s.IndexName);
  ini.WriteString("Index", "Ext", s.IndexExt);
  ini.WriteString("Folder", "Thumb", s.ThumbFolderName);
  ini.WriteString("Folder", "Original", s.OriginalFolderName);
}

} // namespace lorvane
