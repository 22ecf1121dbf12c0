#include "GalleryPageWriter.h"

#include <algorithm>

#include "GalleryText.h"
#include "GalleryWeb.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "PageText.h"
#include "RunOutputs.h"

namespace lorvane {

namespace {

// Captions stay readable on a phone (the style sheet's smallest caption size).
constexpr int kMinCaptionPixels = 12;
// The thumbnails of a 1920 x 1080 screen load at once; those below it as they come near.
constexpr int kFirstScreenWidth = 1920;
constexpr int kFirstScreenHeight = 1080;

std::string Color(const TPageColor &color, const char *fallback) {
  return color.Hex.empty() ? std::string(fallback) : HtmlText(color.Hex);
}

// A user's path inside url("...") in the style element: quotes, backslashes and line breaks
// escaped for CSS, and "<" so the text cannot close the element.
std::string CssUrl(std::string_view path) {
  std::string out = "url(\"";
  for (char c : ValidUtf8(path)) {
    if (c == '"' || c == '\\' || c == '<' || c == '\n' || c == '\r') {
      static const char *const kHex = "0123456789abcdef";
      out += '\\';
      out += kHex[(unsigned char)c >> 4];
      out += kHex[c & 15];
      out += ' ';
    } else {
      out += c;
    }
  }
  return out + "\")";
}

// The look a line's text-style markup asks for, as custom properties the style sheet reads:
// "font-style:italic;" becomes ";--title-font-style:italic".
std::string MarkupProperties(const char *line, std::string_view prefix, int minPixels) {
  const std::string declarations = CssOfMarkup(prefix, minPixels);
  std::string out;
  for (size_t from = 0; from < declarations.size();) {
    size_t end = declarations.find(';', from);
    if (end == std::string::npos) end = declarations.size();
    out += ";--" + std::string(line) + "-" + declarations.substr(from, end - from);
    from = end + 1;
  }
  return out;
}

// The folder of the gallery's images of the given box, inside the thumbnail folder.
std::string ImageFolder(const TAlbumSettings &s, TBoxRule rule) {
  for (const TStyleImage &image : PageStyleEntry(psGallery).Images)
    if (image.Rule == rule && *image.Subfolder) return s.ThumbFolderName + "/" + image.Subfolder;
  return s.ThumbFolderName;
}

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

std::string TGalleryPageWriter::SettingsProperties() const {
  const TAlbumSettings &s = FSettings;
  const int boxWidth = std::max(s.ThumbSizeX, 1), boxHeight = std::max(s.ThumbSizeY, 1);
  const bool pageImage = s.BkImageOn && !s.BkImageName.empty();
  std::string css = ":root{";
  css += "--back:" + Color(s.BackColor, "#FFFFFF") + ";--text:" + Color(s.TextColor, "#000000");
  css += ";--comment-color:" + Color(s.CommentColor, "#000000") +
         ";--maintainer-color:" + Color(s.PersonColor, "#000000") +
         ";--info-color:" + Color(s.InfoColor, "#000000");
  css += ";--cell-back:" + Color(s.TableBkColor, "#FFFFFF");
  if (pageImage) css += ";--page-image:" + CssUrl(s.BkImageName);
  if (s.BkTableOn && pageImage) css += ";--cell-image:" + CssUrl(s.BkImageName);
  if (s.TableOn)
    css += ";--cell-border:" + std::to_string(s.TableBorder) + "px solid " + Color(s.TableColor, "#C0C0C0");
  if (s.ImageBorderOn) css += ";--image-border:" + std::to_string(s.ImageBorder) + "px solid currentColor";
  css += ";--box-width:" + std::to_string(boxWidth) + "px;--box-ratio:" + std::to_string(boxWidth) + "/" +
         std::to_string(boxHeight);
  css += MarkupProperties("title", s.TitlePrefix, 16) +
         MarkupProperties("comment", s.CommentPrefix, kMinCaptionPixels) +
         MarkupProperties("maintainer", s.MaintainerPrefix, kMinCaptionPixels) +
         MarkupProperties("info", s.InfoPrefix, kMinCaptionPixels);
  return css + "}\n";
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
  Put(SettingsProperties());
  Put(GalleryStyle);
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
  const std::string thumb2xFolder = ImageFolder(s, TBoxRule::Box2x);
  const std::string displayFolder = ImageFolder(s, TBoxRule::DisplayBox);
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
  FFile.Close();
}

} // namespace lorvane
