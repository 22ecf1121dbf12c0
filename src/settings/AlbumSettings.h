#pragma once
// The settings record and the settings file's load, save at exit and immediate writes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

enum TPageKind { pkWeb = 0, pkLocal = 1, pkCDROM = 2 };
// The page's style: the table page, or the gallery page with its viewer.
enum TPageStyle { psTable = 0, psGallery = 1 };
// The format of the gallery page's images ([Gallery] ImageFormat); the table page's are JPEG.
enum TGalleryImageFormat { gfWebp = 0, gfJpeg = 1, gfAvif = 2 };
// "webp", "jpeg", "avif": the setting's values.
const char *GalleryImageFormatWord(TGalleryImageFormat format);

// The order of a list made from a folder: by name, or by when each item was taken.
enum TItemOrder { ioName = 0, ioDate = 1 };

// The words of the settings file and the command line: "name", "date".
const char *ItemOrderName(TItemOrder order);
// The order a word names, in any letter case; false for any other text.
bool ItemOrderNamed(std::string_view text, TItemOrder &order);

// The side of the box the gallery's display images are fitted into by default. Phone photos
// halve into it (12 megapixels, 4000 and 4032 pixels wide: 2000 and 2016) or quarter into it
// (48 and 50 megapixels, 8000 to 8160), so their display images come from a decode at half or
// a quarter of the size; a display image is never made from a reduced decode smaller than it,
// and 2048 would need the full-size one for all of them.
inline constexpr int DefaultDisplayBox = 2000;

// One page colour: Value in the colour-reference layout (red in the low byte),
// Hex as "#RRGGBB" in upper case. Always set together.
struct TPageColor {
  int32_t Value = 0;
  std::string Hex = "#000000";
};

std::string ColorToHex(int32_t value);
// The form Hex takes in the settings file: "#" and six hexadecimal digits (either case).
bool IsColorHex(std::string_view text);

// A text of a CP932 settings file whose bytes differ from what encoding it anew would give:
// characters with two codes (NEC row 13, the NEC-selected IBM rows, the IBM rows), where
// the standard code would replace the one the user wrote.
struct TFileSpelling {
  std::string Text;
  std::string Bytes;
};

struct TAlbumSettings {
  // Window and panes
  int WindowLeft = 0;
  int WindowTop = 0;
  // The main window's size; 0 when none is stored, and the window opens at its own size.
  int WindowWidth = 0;
  int WindowHeight = 0;
  int TreeWidth = 207;
  int ListWidth = 165;
  // The file list shows the folder's thumbnails rather than its names: the view of a new
  // settings file; a file from before that does not say keeps the names.
  bool ThumbnailView = true;
  std::string SourceDirectory;
  // Thumbnail page
  int ThumbSizeX = 150;
  int ThumbSizeY = 150;
  bool SharpenOn = false;
  bool SharpenStrong = false;
  bool ExactThumbnails = false; // decode at full size: slower, the reference bytes
  // A clip's web version when it is encoded: the most pixels on its short side, x264's
  // constant rate factor and preset.
  int VideoMaxSize = 1080;
  int VideoCrf = 23;
  std::string VideoPreset = "veryfast";
  bool QualityOn = false;
  int QualityValue = 85;
  bool SaveSettings = true;
  // Basic HTML page
  bool MakeHTML = true;
  TPageKind PageKind = pkWeb;
  bool TableOn = true;
  int TableBorder = 1;
  bool ImageBorderOn = true;
  int ImageBorder = 1;
  std::string Title;
  std::string Comment;
  int Columns = 1;
  int Rows = 1;
  bool ShowName = true;
  bool ShowFileSize = true;
  bool ShowPictureSize = true;
  std::string MaintainerName;
  // Output
  bool OutputChosen = false;
  std::string OutputFolder;
  std::string IndexName = "thumbnail";
  std::string IndexExt = "htm";
  std::string ThumbFolderName = "thumbnail";
  std::string OriginalFolderName = "picture";
  // Options of the HTML-file options dialog
  bool OpenBrowser = true;
  bool LinkNewWindow = false;
  bool CopyOriginals = true;
  bool BkImageOn = false;
  bool BkTableOn = false;
  std::string BkImageName;
  bool FolderToHTMLName = false;
  bool FolderToTitle = false;
  bool FolderToThumbName = false;
  bool FolderToOriginalName = false;
  bool SizeInKB = true;
  // An album of the source folder's tree: every folder below it with pictures or videos a
  // sub-album of its own (Make/SubFolders)
  bool SubFolders = false;
  // The gallery page: its style and the box its display images are fitted into
  TPageStyle PageStyle = psTable;
  int DisplaySizeX = DefaultDisplayBox;
  int DisplaySizeY = DefaultDisplayBox;
  TGalleryImageFormat GalleryImageFormat = gfWebp;
  // The order a list filled from the folder takes (the command line's, the window's first).
  TItemOrder ItemOrder = ioName;
  // Markup of the four styled lines
  std::string TitlePrefix, TitleSuffix;
  std::string CommentPrefix, CommentSuffix;
  std::string InfoPrefix, InfoSuffix;
  std::string MaintainerPrefix, MaintainerSuffix;
  // Colours
  TPageColor BackColor{16777215, "#FFFFFF"};
  TPageColor TextColor{0, "#000000"};
  TPageColor CommentColor{0, "#000000"};
  TPageColor TableColor{12632256, "#C0C0C0"};
  TPageColor TableBkColor{16777215, "#FFFFFF"};
  TPageColor InfoColor{0, "#000000"};
  TPageColor PersonColor{0, "#000000"};
  // System preference, never stored
  bool SnapToDefault = false;
  // The texts loaded whose file bytes are their own; the page writes a text the user left
  // as it was with these bytes.
  std::vector<TFileSpelling> FileSpellings;
  // The keys whose stored value is none of theirs ("[Make] Order"): their defaults are used,
  // and a run names them.
  std::vector<std::string> UnusableValues;
};

// The file's bytes of a loaded text with a spelling of its own, or nullptr.
const std::string *FileSpellingOf(const TAlbumSettings &s, std::string_view text);

// Screen and window sizes for the centring defaults of WindowLeft/WindowTop.
struct TScreenMetrics {
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int WindowWidth = 0;
  int WindowHeight = 0;
};

// The settings file for an executable: its path with the extension replaced by ".ini".
std::string SettingsPathFor(const std::string &executablePath);
// The window's settings file: SettingsPathFor the running executable when that folder is
// writable or the file exists, else the user's configuration folder, which is made then.
std::string SettingsPath();

class TIniSnapshot;

// Load: every field from the file with its missing value, read rule and clamp; the file is
// read once. A missing file gives every default. A file that is there but cannot be read
// (a folder, a FIFO, no permission, more than 1 MiB) throws EUserError saying so.
// ThumbnailView is on for a missing file, off for one that does not say.
// SnapToDefault is false on this platform.
TAlbumSettings LoadSettings(const std::string &iniPath, const TScreenMetrics &screen);
// newFile: the profile is of no file yet (the views of a new settings file).
TAlbumSettings SettingsFromProfile(const TIniSnapshot &ini, const TScreenMetrics &screen,
                                   bool newFile = false);
// Every field at its missing value.
TAlbumSettings DefaultSettings(const TScreenMetrics &screen);

// Save at exit. With SaveSettings off it deletes "Lorvex.ini" in the settings file's
// folder, unless that is the settings file itself, and writes only HTMLSet/Set = 0.
// Throws EUserError on a failed write.
void SaveAtExit(const TAlbumSettings &s, const std::string &iniPath);

// The seven colours, in the order of the page's colour rows.
enum TColorSlot { csBack, csText, csComment, csTable, csTableBk, csInfo, csPerson };
TPageColor &ColorField(TAlbumSettings &s, TColorSlot slot);
const char *ColorValueKey(TColorSlot slot); // "Back"
const char *ColorHexKey(TColorSlot slot);   // "BackRGB"

// Immediate writes; each writes its keys in order and stops at the first failing key
// (EUserError "%s に書き込めません").
void WriteColor(const std::string &iniPath, TColorSlot slot, const TPageColor &color);

// The four styled lines and the style a text-style dialog stores for one.
enum TStyledLine { slTitle, slComment, slInfo, slMaintainer };
struct TTextStyle {
  std::string Prefix;
  std::string Suffix;
  bool Italic = false;
  bool TypeWriter = false; // "Type": monospace
  bool Underline = false;
  int Size = 3;
  bool FolderToTitle = false; // the title only: Make/F2T
  bool SizeInKB = true;       // the information line only: FontInfo/SizeType
};
const char *StyleSection(TStyledLine line); // "FontTitle", "FontComment", "FontInfo", "FontMain"
void WriteTextStyle(const std::string &iniPath, TStyledLine line, const TTextStyle &style);

// What the HTML-file options dialog stores on OK.
struct THtmlOptions {
  bool FolderToHTMLName = false;
  bool FolderToThumbName = false;
  bool FolderToOriginalName = false;
  bool CopyOriginals = true;
  bool OpenBrowser = true;
  bool LinkNewWindow = false;
  bool BkImageOn = false;
  int BkTableStored = 0; // 0, 1 or 2 as it goes into Make/BkTable
  std::string BkImageName;
};
void WriteHtmlOptions(const std::string &iniPath, const THtmlOptions &options);

// The page style and the gallery's display box: Make/Style, DisplayX, DisplayY. Written only
// once chosen (another style or box than the default, or the keys already in the file), so a
// file of the table page's settings keeps its bytes. Used by the options dialog's OK and by
// the save at exit.
void WritePageStyle(const std::string &iniPath, TPageStyle style, int displayX, int displayY);

// The output-folder chooser's accepted folder: SaveFolder/OpenDir.
void WriteChooserFolder(const std::string &iniPath, const std::string &folder);

} // namespace lorvane
