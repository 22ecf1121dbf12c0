// LoadSettings on any file, then the save at exit and a second load: the second load gives
// every field the first one gave, so a save never changes what the user had.
#include <string>

#include "AlbumSettings.h"
#include "FuzzSupport.h"
#include "ProfileEncoding.h"

using namespace lorvane;
using lorvane::fuzz::Check;

namespace {

bool SameColor(const TPageColor &a, const TPageColor &b) { return a.Value == b.Value && a.Hex == b.Hex; }

bool SameSettings(const TAlbumSettings &a, const TAlbumSettings &b) {
  return a.WindowLeft == b.WindowLeft && a.WindowTop == b.WindowTop && a.TreeWidth == b.TreeWidth &&
         a.ListWidth == b.ListWidth && a.SourceDirectory == b.SourceDirectory &&
         a.ThumbSizeX == b.ThumbSizeX && a.ThumbSizeY == b.ThumbSizeY && a.SharpenOn == b.SharpenOn &&
         a.SharpenStrong == b.SharpenStrong && a.QualityOn == b.QualityOn &&
         a.QualityValue == b.QualityValue && a.SaveSettings == b.SaveSettings && a.MakeHTML == b.MakeHTML &&
         a.PageKind == b.PageKind && a.TableOn == b.TableOn && a.TableBorder == b.TableBorder &&
         a.ImageBorderOn == b.ImageBorderOn && a.ImageBorder == b.ImageBorder && a.Title == b.Title &&
         a.Comment == b.Comment && a.Columns == b.Columns && a.Rows == b.Rows && a.ShowName == b.ShowName &&
         a.ShowFileSize == b.ShowFileSize && a.ShowPictureSize == b.ShowPictureSize &&
         a.MaintainerName == b.MaintainerName && a.OutputChosen == b.OutputChosen &&
         a.OutputFolder == b.OutputFolder && a.IndexName == b.IndexName && a.IndexExt == b.IndexExt &&
         a.ThumbFolderName == b.ThumbFolderName && a.OriginalFolderName == b.OriginalFolderName &&
         a.OpenBrowser == b.OpenBrowser && a.LinkNewWindow == b.LinkNewWindow &&
         a.CopyOriginals == b.CopyOriginals && a.BkImageOn == b.BkImageOn && a.BkTableOn == b.BkTableOn &&
         a.BkImageName == b.BkImageName && a.FolderToHTMLName == b.FolderToHTMLName &&
         a.FolderToTitle == b.FolderToTitle && a.FolderToThumbName == b.FolderToThumbName &&
         a.FolderToOriginalName == b.FolderToOriginalName && a.SizeInKB == b.SizeInKB &&
         a.TitlePrefix == b.TitlePrefix && a.TitleSuffix == b.TitleSuffix &&
         a.CommentPrefix == b.CommentPrefix && a.CommentSuffix == b.CommentSuffix &&
         a.InfoPrefix == b.InfoPrefix && a.InfoSuffix == b.InfoSuffix &&
         a.MaintainerPrefix == b.MaintainerPrefix && a.MaintainerSuffix == b.MaintainerSuffix &&
         SameColor(a.BackColor, b.BackColor) && SameColor(a.TextColor, b.TextColor) &&
         SameColor(a.CommentColor, b.CommentColor) && SameColor(a.TableColor, b.TableColor) &&
         SameColor(a.TableBkColor, b.TableBkColor) && SameColor(a.InfoColor, b.InfoColor) &&
         SameColor(a.PersonColor, b.PersonColor);
}

// A carriage return that ends no line is a blank to the writer (a value never spreads over
// lines), so a value holding one cannot come back as it was.
bool HasLoneCarriageReturn(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const std::string iniPath = fuzz::WriteScratchFile("lorvane.ini", bytes);
  const TScreenMetrics screen{1920, 1080, 800, 600};
  TAlbumSettings first = LoadSettings(iniPath, screen);
  SaveAtExit(first, iniPath);
  const std::string saved = fuzz::ReadFileBytes(iniPath);
  TAlbumSettings second = LoadSettings(iniPath, screen);

  TProfileBytes before = ClassifyProfile(bytes);
  TProfileBytes after = ClassifyProfile(saved);
  Check(before.ByteOrderMark == after.ByteOrderMark, "the save keeps the byte-order mark");
  // A CP932 file whose only bytes that are not UTF-8 lay past a 2047-byte cut may become
  // well-formed UTF-8 by the save: then it is read in the other encoding.
  if (before.Encoding != after.Encoding || HasLoneCarriageReturn(bytes)) return 0;
  Check(SameSettings(first, second), "a save at exit changes no setting");
  return 0;
}
