#include "GalleryPageWriter.h"

#include <algorithm>

#include "GalleryScript.h"
#include "GalleryText.h"
#include "OutputLayout.h"
#include "PageText.h"
#include "RunOutputs.h"

namespace lorvane {

namespace {

// Captions stay readable on a phone.
constexpr int kMinCaptionPixels = 12;
// The thumbnails of a 1920 x 1080 screen load at once; those below it as they come near.
constexpr int kFirstScreenWidth = 1920;
constexpr int kFirstScreenHeight = 1080;

// Only a colour of the settings file's form reaches the style element; anything else is the
// colour's default (the run lists it, UnusableColorKeys).
std::string Color(const TPageColor &color, const char *fallback) {
  return IsColorHex(color.Hex) ? color.Hex : std::string(fallback);
}

// The ASCII characters a path keeps as they are inside url("...") in the style element.
bool IsCssUrlSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '/' || c == '~' || c == '%';
}

} // namespace

std::string CssUrl(std::string_view path) {
  std::string out = "url(\"";
  for (char c : ValidUtf8(path)) {
    // Every other ASCII character as a CSS escape: quotes, backslashes, brackets, "<" and
    // each character CSS reads as a line break (form feed too) stay text. Characters beyond
    // ASCII have no meaning in CSS.
    if ((unsigned char)c >= 0x80 || IsCssUrlSafe(c)) {
      out += c;
      continue;
    }
    static const char *const kHex = "0123456789abcdef";
    out += '\\';
    if ((unsigned char)c >= 0x10) out += kHex[(unsigned char)c >> 4];
    out += kHex[c & 15];
    out += ' ';
  }
  return out + "\")";
}

std::vector<std::string> UnusableColorKeys(const TAlbumSettings &settings) {
  std::vector<std::string> keys;
  TAlbumSettings copy = settings;
  for (const TColorSlot slot : {csBack, csText, csComment, csTable, csTableBk, csInfo, csPerson})
    if (!IsColorHex(ColorField(copy, slot).Hex)) keys.push_back(std::string("[Color] ") + ColorHexKey(slot));
  return keys;
}

namespace {

struct TWords {
  const char *Lang, *Previous, *Next, *Close, *Original, *Viewer;
};

const TWords &WordsFor(TLanguage language) {
  static const TWords japanese{"ja", "前の写真", "次の写真", "閉じる", "元の写真", "写真"};
  static const TWords english{"en", "Previous photo", "Next photo", "Close", "Original", "Photo"};
  return language == lgJapanese ? japanese : english;
}

} // namespace

TGalleryPageWriter::TGalleryPageWriter(const TAlbumSettings &settings, TLanguage language)
    : FSettings(settings), FLanguage(language) {}

std::string TGalleryPageWriter::StyleSheet() const {
  const TAlbumSettings &s = FSettings;
  const int boxWidth = std::max(s.ThumbSizeX, 1), boxHeight = std::max(s.ThumbSizeY, 1);
  std::string css;
  css += "*,*::before,*::after{box-sizing:border-box}\n";
  css += "html{-webkit-text-size-adjust:100%}\n";
  css += "body{margin:0;padding:12px;font-family:system-ui,sans-serif;background-color:" +
         Color(s.BackColor, "#FFFFFF") + ";color:" + Color(s.TextColor, "#000000");
  if (s.BkImageOn && !s.BkImageName.empty()) css += ";background-image:" + CssUrl(s.BkImageName);
  css += "}\n";
  css +=
      "h1{margin:.3em 0;text-align:center;overflow-wrap:anywhere;" + CssOfMarkup(s.TitlePrefix, 16) + "}\n";
  css += ".comment{text-align:center;overflow-wrap:anywhere;color:" + Color(s.CommentColor, "#000000") + ";" +
         CssOfMarkup(s.CommentPrefix, kMinCaptionPixels) + "}\n";
  css += ".maintainer{text-align:center;overflow-wrap:anywhere;color:" + Color(s.PersonColor, "#000000") +
         ";" + CssOfMarkup(s.MaintainerPrefix, kMinCaptionPixels) + "}\n";
  // As many columns as fit, never wider than the screen: a phone keeps three a row, the
  // boxes shrinking to a third of the width (the high-density thumbnails keep them sharp).
  css += ".grid{list-style:none;margin:0 "
         "auto;padding:0;display:grid;gap:8px;grid-template-columns:repeat(auto-fill,"
         "minmax(min(" +
         std::to_string(boxWidth) + "px,calc((100% - 16px) / 3)),1fr))}\n";
  css += ".grid li{min-width:0;padding:4px;text-align:center;background-color:" +
         Color(s.TableBkColor, "#FFFFFF");
  if (s.TableOn)
    css += ";border:" + std::to_string(s.TableBorder) + "px solid " + Color(s.TableColor, "#C0C0C0");
  if (s.BkTableOn && s.BkImageOn && !s.BkImageName.empty())
    css += ";background-image:" + CssUrl(s.BkImageName);
  css += "}\n";
  css += ".grid a.photo{display:flex;align-items:center;justify-content:center;aspect-ratio:" +
         std::to_string(boxWidth) + "/" + std::to_string(boxHeight) + "}\n";
  css += ".grid img{display:block;max-width:100%;max-height:100%;width:auto;height:auto";
  if (s.ImageBorderOn) css += ";border:" + std::to_string(s.ImageBorder) + "px solid currentColor";
  css += "}\n";
  css += ".info{margin:4px 0 0;overflow-wrap:anywhere;font-size:" + std::to_string(kMinCaptionPixels) +
         "px;color:" + Color(s.InfoColor, "#000000") + ";" + CssOfMarkup(s.InfoPrefix, kMinCaptionPixels) +
         "}\n";
  css += ".info span{display:block}\n";
  // The viewer: the display image fitted to the screen above a caption line.
  css += "html.viewing{overflow:hidden}\n";
  css += ".viewer{position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;background:#000;"
         "color:#fff}\n";
  css += ".viewer[hidden]{display:none}\n";
  css += ".viewer .stage{flex:1;min-height:0;display:flex;align-items:center;justify-content:center}\n";
  css += ".viewer img{display:block;width:100%;height:100%;object-fit:contain}\n";
  css += ".viewer .bar{display:flex;align-items:center;gap:8px;padding:6px 8px;font-size:14px;"
         "min-height:44px}\n";
  css += ".viewer .bar p{flex:1;margin:0;overflow-wrap:anywhere}\n";
  css += ".viewer .bar a{color:#fff}\n";
  css += ".viewer button{font:inherit;font-size:24px;line-height:1;min-width:44px;min-height:44px;"
         "color:#fff;background:rgba(255,255,255,.15);border:0;border-radius:6px;cursor:pointer}\n";
  css += ".viewer button:disabled{opacity:.3;cursor:default}\n";
  css += ".viewer button:focus-visible,.grid a:focus-visible{outline:3px solid #4a90e2;outline-offset:2px}\n";
  return css;
}

void TGalleryPageWriter::Begin(const std::string &pagePath) {
  const TAlbumSettings &s = FSettings;
  FFile.Create(pagePath);
  FWritten = 0;
  Put("<!DOCTYPE html>\n<html lang=\"");
  Put(WordsFor(FLanguage).Lang);
  Put("\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  Put(HtmlText(s.Title));
  Put("</title>\n<style>\n");
  Put(StyleSheet());
  Put("</style>\n</head>\n<body>\n<header>\n<h1>");
  Put(HtmlText(s.Title));
  Put("</h1>\n");
  if (!s.Comment.empty()) {
    Put("<p class=\"comment\">");
    Put(HtmlText(s.Comment));
    Put("</p>\n");
  }
  Put("</header>\n<main>\n<ul class=\"grid\">\n");
}

void TGalleryPageWriter::WriteEntry(const TThumbEntry &entry) {
  const TAlbumSettings &s = FSettings;
  const std::string thumb2xFolder = s.ThumbFolderName + "/" + Thumb2xSubfolder;
  const std::string displayFolder = s.ThumbFolderName + "/" + DisplaySubfolder;
  const std::string name = HtmlText(entry.FileName);
  const std::string size =
      std::to_string(entry.ImageWidth) + " \xC3\x97 " + std::to_string(entry.ImageHeight);
  const std::string bytes = FileSizeText(entry.FileSize, s.SizeInKB);

  Put("<li><a class=\"photo\" href=\"");
  Put(HtmlText(GalleryUrl(displayFolder, entry.ImageName)));
  Put("\" data-key=\"");
  Put(HtmlText(UrlComponent(entry.FileName)));
  Put("\" data-name=\"");
  Put(name);
  Put("\"");
  if (s.ShowPictureSize) {
    Put(" data-size=\"" + size + "\"");
    if (!entry.DateTaken.empty()) Put(" data-date=\"" + HtmlText(entry.DateTaken) + "\"");
  }
  if (s.ShowFileSize) Put(" data-bytes=\"" + HtmlText(bytes) + "\"");
  if (CopiesOriginals(s))
    Put(" data-original=\"" + HtmlText(GalleryUrl(s.OriginalFolderName, entry.LinkName)) + "\"");
  Put("><img src=\"");
  Put(HtmlText(GalleryUrl(s.ThumbFolderName, entry.ImageName)));
  Put("\" srcset=\"");
  Put(HtmlText(GalleryUrl(s.ThumbFolderName, entry.ImageName)));
  Put(" 1x, ");
  Put(HtmlText(GalleryUrl(thumb2xFolder, entry.ImageName)));
  Put(" 2x\" width=\"" + std::to_string(entry.ThumbWidth) + "\" height=\"" +
      std::to_string(entry.ThumbHeight) + "\" alt=\"");
  Put(name);
  Put("\"");
  const int across = std::max(1, kFirstScreenWidth / (std::max(s.ThumbSizeX, 1) + 20));
  const int down = std::max(1, kFirstScreenHeight / (std::max(s.ThumbSizeY, 1) + 60)) + 1;
  if (FWritten >= across * down) Put(" loading=\"lazy\"");
  Put("></a>");
  if (s.ShowName || s.ShowPictureSize || s.ShowFileSize) {
    Put("<p class=\"info\">");
    if (s.ShowName) Put("<span>" + name + "</span>");
    if (s.ShowPictureSize) Put("<span>" + size + "</span>");
    if (s.ShowFileSize) Put("<span>" + HtmlText(bytes) + "</span>");
    Put("</p>");
  }
  Put("</li>\n");
  ++FWritten;
}

void TGalleryPageWriter::Finish(int) {
  const TAlbumSettings &s = FSettings;
  const TWords &words = WordsFor(FLanguage);
  Put("</ul>\n</main>\n");
  if (!s.MaintainerName.empty()) {
    Put("<footer><p class=\"maintainer\">");
    Put(HtmlText(s.MaintainerName));
    Put("</p></footer>\n");
  }
  Put("<div id=\"viewer\" class=\"viewer\" role=\"dialog\" aria-modal=\"true\" aria-label=\"");
  Put(words.Viewer);
  Put("\" hidden>\n<div class=\"stage\"></div>\n<div class=\"bar\">"
      "<button type=\"button\" id=\"viewer-prev\" aria-label=\"");
  Put(words.Previous);
  Put("\">&#8249;</button><button type=\"button\" id=\"viewer-next\" aria-label=\"");
  Put(words.Next);
  Put("\">&#8250;</button><p id=\"viewer-caption\" aria-live=\"polite\"></p><a id=\"viewer-original\" "
      "download hidden>");
  Put(words.Original);
  Put("</a><button type=\"button\" id=\"viewer-close\" aria-label=\"");
  Put(words.Close);
  Put("\">&#215;</button></div>\n</div>\n<script>\n");
  Put(GalleryScript);
  Put("</script>\n</body>\n</html>\n");
  FFile.CloseUnplaced();
}

} // namespace lorvane
