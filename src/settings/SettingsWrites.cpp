// The immediate writes of the colour choice, the text-style dialog, the HTML-file options
// dialog (with the page style) and the output-folder chooser. Each writes its keys one by
// one, so a failure leaves the keys before it in the file and writes none after it.
#include "AlbumSettings.h"
#include "IniFile.h"

namespace lorvane {

namespace {

int Switch(bool on) { return on ? 1 : 0; }

struct TMarkupKeys {
  const char *Prefix;
  const char *Suffix;
};

TMarkupKeys MarkupKeys(TStyledLine line) {
  switch (line) {
  case slTitle:
    return {"FTitle", "PTitle"};
  case slComment:
    return {"FComment", "PComment"};
  case slInfo:
    return {"FInfo", "PInfo"};
  case slMaintainer:
    return {"FMaintainer", "PMaintainer"};
  }
  return {"FTitle", "PTitle"};
}

} // namespace

void WriteColor(const std::string &iniPath, TColorSlot slot, const TPageColor &color) {
  TIniFile ini(iniPath);
  ini.WriteInteger("Color", ColorValueKey(slot), color.Value);
  ini.WriteString("Color", ColorHexKey(slot), color.Hex);
}

void WriteTextStyle(const std::string &iniPath, TStyledLine line, const TTextStyle &style) {
  TIniFile ini(iniPath);
  TMarkupKeys markup = MarkupKeys(line);
  ini.WriteString("Font", markup.Prefix, style.Prefix);
  ini.WriteString("Font", markup.Suffix, style.Suffix);
  const char *section = StyleSection(line);
  ini.WriteInteger(section, "Italic", Switch(style.Italic));
  ini.WriteInteger(section, "Type", Switch(style.TypeWriter));
  ini.WriteInteger(section, "Under", Switch(style.Underline));
  if (line == slInfo) ini.WriteInteger(section, "SizeType", Switch(style.SizeInKB));
  if (line == slTitle) ini.WriteInteger("Make", "F2T", Switch(style.FolderToTitle));
  ini.WriteInteger(section, "Size", style.Size); // last
}

void WriteHtmlOptions(const std::string &iniPath, const THtmlOptions &options) {
  TIniFile ini(iniPath);
  ini.WriteInteger("Make", "F2N", Switch(options.FolderToHTMLName));
  ini.WriteInteger("Make", "F2H", Switch(options.FolderToThumbName));
  ini.WriteInteger("Make", "F2R", Switch(options.FolderToOriginalName));
  // The key holds the opposite switch: 1 means do not copy.
  ini.WriteInteger("Make", "Copy", Switch(!options.CopyOriginals));
  ini.WriteInteger("Make", "Browse", Switch(options.OpenBrowser));
  ini.WriteInteger("Make", "Target", Switch(options.LinkNewWindow));
  ini.WriteInteger("Make", "BkImage", Switch(options.BkImageOn));
  ini.WriteInteger("Make", "BkTable", options.BkTableStored);
  ini.WriteString("Make", "BkImgName", options.BkImageName);
}

void WritePageStyle(const std::string &iniPath, TPageStyle style, int displayX, int displayY) {
  TIniFile ini(iniPath);
  const TAlbumSettings defaults;
  if (style != defaults.PageStyle || ini.ReadRaw("Make", "Style")) ini.WriteInteger("Make", "Style", style);
  if (displayX != defaults.DisplaySizeX || displayY != defaults.DisplaySizeY ||
      ini.ReadRaw("Make", "DisplayX") || ini.ReadRaw("Make", "DisplayY")) {
    ini.WriteInteger("Make", "DisplayX", displayX);
    ini.WriteInteger("Make", "DisplayY", displayY);
  }
}

void WriteChooserFolder(const std::string &iniPath, const std::string &folder) {
  TIniFile(iniPath).WriteString("SaveFolder", "OpenDir", folder);
}

} // namespace lorvane
