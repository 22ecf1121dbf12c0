#include "GalleryPageWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "EntrySteps.h"
#include "GalleryText.h"
#include "GalleryWeb.h"
#include "ImageFolderScan.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "PageText.h"
#include "RunOutputs.h"

namespace lorvane {

namespace {

// Captions stay readable on a phone (the style sheet's smallest caption size).
constexpr int kMinCaptionPixels = 12;
// The thumbnails of a phone's first screen load at once, those below it as they come near:
// five rows of three photos of the box's shape (the sum of the photos' width-to-height ratios).
constexpr double kEagerShapes = 15;
// The cells that get their high-density choice in the page: those the style sheet lays out at
// once (it renders the others only as they come near), about two phone screens below the first.
// The script gives the others theirs as they come near; were it to give these too, the browser
// would fetch their thumbnails before it runs and again after.
constexpr int kSrcsetCells = 48;
// Below this width the rows' height is a third of the page's width (the style sheet's rule):
// three photos of the box's shape fit a row on a phone.
constexpr int kRowsAcross = 3;
constexpr int kPagePadding = 32;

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

// "2024:05:03 14:22:10" as "2024-05-03 14:22" (the viewer writes it in the page's language);
// another text as it is.
std::string CaptionDate(const std::string &taken) {
  const bool exif =
      taken.size() >= 16 && taken[4] == ':' && taken[7] == ':' && taken[10] == ' ' && taken[13] == ':';
  if (!exif) return taken;
  std::string date = taken.substr(0, 16);
  date[4] = date[7] = '-';
  return date;
}

// The folder of the gallery's images of the given box inside the thumbnail folder, with its
// slash; empty for the thumbnail folder itself.
std::string ImageSubfolder(TBoxRule rule) {
  for (const TStyleImage &image : PageStyleEntry(psGallery).Images)
    if (image.Rule == rule && *image.Subfolder) return GalleryUrl(image.Subfolder, "");
  return {};
}

// " name=value" with the value (HTML text already) unquoted where HTML allows it: the lean
// form thousands of photos need. Quoted when it holds a character that would end it.
std::string Attribute(std::string_view name, std::string_view value) {
  const bool bare = !value.empty() && value.find_first_of(" \t\n\f\r\"'=<>`") == std::string_view::npos;
  std::string out = " ";
  out += name;
  out += bare ? "=" : "=\"";
  out += value;
  if (!bare) out += '"';
  return out;
}

// The thumbnail folder as the page's base address, when it is a plain folder below the page:
// every photo's addresses are then short. The page's other addresses step back out of it.
struct TPageBase {
  std::string Base; // the folder's address with its slash; empty: no base, addresses from the page
  std::string Back; // "../" for each of its levels
};

TPageBase PageBaseFor(const std::string &thumbFolder) {
  TPageBase base;
  if (thumbFolder.empty() || thumbFolder.front() == '/') return {};
  for (size_t from = 0; from <= thumbFolder.size();) {
    size_t to = thumbFolder.find('/', from);
    if (to == std::string::npos) to = thumbFolder.size();
    const std::string_view part = std::string_view(thumbFolder).substr(from, to - from);
    if (part.empty() || part == "." || part == "..") return {};
    base.Back += "../";
    from = to + 1;
  }
  base.Base = GalleryUrl(thumbFolder, "");
  return base;
}

// An address a user typed (the background picture) that names a place of its own: a scheme
// ("http:", "file:") or a path from the root. Others are relative to the page.
bool IsOwnPlace(std::string_view url) {
  if (!url.empty() && url.front() == '/') return true;
  // A scheme: a letter, then letters, digits, "+", "-" or ".", up to the colon.
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || std::isalpha((unsigned char)url[0]) == 0) return false;
  for (size_t i = 1; i < colon; ++i)
    if (std::isalnum((unsigned char)url[i]) == 0 && url[i] != '+' && url[i] != '-' && url[i] != '.')
      return false;
  return true;
}

} // namespace

TGalleryPageWriter::TGalleryPageWriter(const TAlbumSettings &settings, TLanguage language)
    : FSettings(settings), FLanguage(language), FMake(MakeOptionsFor(settings)) {
  const TPageBase base = PageBaseFor(settings.ThumbFolderName);
  FBase = base.Base;
  FBack = base.Back;
  FThumbs = FBase.empty() ? GalleryUrl(settings.ThumbFolderName, "") : "";
}

std::string TGalleryPageWriter::ImageUrl(TBoxRule rule, const std::string &name) const {
  return HtmlText(FThumbs + ImageSubfolder(rule) + UrlComponent(name));
}

std::string TGalleryPageWriter::SettingsProperties() const {
  const TAlbumSettings &s = FSettings;
  std::string css = ":root{";
  css += "--back:" + Color(s.BackColor, "#FFFFFF") + ";--text:" + Color(s.TextColor, "#000000");
  css += ";--comment-color:" + Color(s.CommentColor, "#000000") +
         ";--maintainer-color:" + Color(s.PersonColor, "#000000") +
         ";--info-color:" + Color(s.InfoColor, "#000000");
  if (s.BkImageOn && !s.BkImageName.empty())
    css += ";--page-image:" + CssUrl((IsOwnPlace(s.BkImageName) ? "" : FBack) + s.BkImageName);
  css += ";--row-height:" + std::to_string(RowHeight()) + "px";
  // The caption's lines (a date taken below the size): the place a cell not yet laid out takes.
  css += ";--caption-lines:" +
         std::to_string(int(s.ShowName) + 2 * int(s.ShowPictureSize) + int(s.ShowFileSize));
  css += MarkupProperties("title", s.TitlePrefix, 16) +
         MarkupProperties("comment", s.CommentPrefix, kMinCaptionPixels) +
         MarkupProperties("maintainer", s.MaintainerPrefix, kMinCaptionPixels) +
         MarkupProperties("info", s.InfoPrefix, kMinCaptionPixels);
  return css + "}\n";
}

void TGalleryPageWriter::Begin(const std::string &pagePath) {
  const TAlbumSettings &s = FSettings;
  FFile.Create(pagePath);
  FShapeSoFar = 0;
  FCells = 0;
  FMedia = FMotions = false;
  Put("<!DOCTYPE html>\n<html lang=\"");
  Put(GalleryWords(FLanguage).Lang);
  Put("\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  if (!FBase.empty()) Put("<base href=\"" + HtmlText(FBase) + "\">\n");
  Put("<title>");
  // The tab and the history name the page by the photos' folder when there is no title.
  const std::string title = MarkupTitle(s.Title);
  Put(title.find_first_not_of(" \t\r\n") == std::string::npos ? HtmlText(FolderBaseName(s.SourceDirectory))
                                                              : title);
  Put("</title>\n<style>\n");
  Put(SettingsProperties());
  // The cards' and breadcrumbs' rules only where the page has them.
  Put(FNavigation.Empty() ? GalleryStyleWithoutAlbums : GalleryStyle);
  Put("</style>\n</head>\n<body>\n<header>\n");
  WriteBreadcrumbs();
  Put("<h1>");
  Put(UserMarkup(s.Title));
  Put("</h1>\n");
  if (!s.Comment.empty()) {
    // A block of its own: the user's markup may hold paragraphs.
    Put("<div class=\"comment\">");
    Put(UserMarkup(s.Comment));
    Put("</div>\n");
  }
  // What the viewer needs to know of every photo: the caption's lines, and the folders of the
  // high-density thumbnails and the originals.
  Put("</header>\n<main>\n");
  WriteSubAlbumCards();
  Put("<ul class=\"grid\" data-caption=\"");
  Put(std::string(s.ShowName ? "n" : "") + (s.ShowPictureSize ? "s" : "") + (s.ShowFileSize ? "b" : ""));
  Put("\" data-row=\"" + std::to_string(RowHeight()));
  Put("\" data-thumbs2x=\"" + ImageUrl(TBoxRule::RowHeight2x, "") + "\"");
  if (HasOriginals()) Put(" data-originals=\"" + HtmlText(OriginalUrl("")) + "\"");
  if (const char *cameraFile = PageStyleEntry(psGallery).CameraFile) {
    // The camera facts of every photo, in a file of their own the viewer reads when its panel
    // first opens: a page of thousands of photos stays light.
    const std::string outputFolder = pagePath.substr(0, pagePath.rfind('/') + 1);
    FCamera.Create(JoinPath(ThumbFolderPath(outputFolder, s), cameraFile));
    FCamera.Write("// The camera facts of the album's photos in the page's order, for its viewer.\n"
                  "lorvaneCameraFacts([\n");
    Put(" data-camera=\"" + HtmlText(FThumbs + UrlComponent(cameraFile)) + "\"");
  }
  Put(">\n");
}

bool TGalleryPageWriter::HasOriginals() const {
  return FSettings.PageKind == pkLocal || CopiesOriginals(FSettings);
}

std::string TGalleryPageWriter::OriginalUrl(const std::string &name) const {
  // A page for viewing here opens the source itself, where it lies.
  if (FSettings.PageKind == pkLocal) return FileUrl(FSettings.SourceDirectory, name);
  return BesideCopyUrl(name);
}

std::string TGalleryPageWriter::BesideCopyUrl(const std::string &name) const {
  return FBack + GalleryUrl(FSettings.OriginalFolderName, name);
}

std::string TGalleryPageWriter::ClipUrl(const TThumbEntry &entry) const {
  if (entry.HasWebVersion()) return BesideCopyUrl(entry.LinkName);
  return HasOriginals() ? OriginalUrl(entry.FileName) : std::string();
}

TGalleryPageWriter::TCellLink TGalleryPageWriter::CellLink(const TThumbEntry &entry) const {
  const std::string display = ImageUrl(TBoxRule::DisplayBox, entry.ImageName);
  // A video's cell links its clip, which the viewer plays over its poster, the display image.
  // The original's own address follows where it is not the clip.
  if (entry.Kind == TMediaKind::Video)
    if (const std::string clip = ClipUrl(entry); !clip.empty()) {
      TCellLink link{HtmlText(clip), " data-kind=video" + Attribute("data-poster", display),
                     TMediaKind::Video};
      if (HasOriginals() && OriginalUrl(entry.FileName) != clip)
        link.Data += Attribute("data-original", HtmlText(OriginalUrl(entry.FileName)));
      return link;
    }
  // The original where its name is not the display image's: a source browsers do not show is
  // linked as its full-size JPEG beside the copy, or as itself here.
  const std::string &original = FSettings.PageKind == pkLocal ? entry.FileName : entry.LinkName;
  // A picture that moves is shown as itself: its display image would stand still.
  if (HasOriginals() && ShownMovingByBrowsers(entry.FileName)) return {HtmlText(OriginalUrl(original)), ""};
  TCellLink link{display, ""};
  if (entry.Kind == TMediaKind::StillWithMotion && !entry.MotionName.empty()) {
    link.Data = " data-kind=motion" + Attribute("data-motion", HtmlText(BesideCopyUrl(entry.MotionName)));
    link.Plays = TMediaKind::StillWithMotion;
  }
  if (HasOriginals() && original != entry.ImageName)
    link.Data += Attribute("data-original", HtmlText(OriginalUrl(original)));
  return link;
}

int TGalleryPageWriter::RowHeight() const { return std::max(FSettings.ThumbSizeY, 1); }

void TGalleryPageWriter::WriteCameraFacts(const TCameraFacts &facts) {
  if (!FCamera.IsOpen()) return;
  std::string line = facts.Empty() ? "0" : "[";
  if (!facts.Empty())
    for (const std::string *fact :
         {&facts.Camera, &facts.Lens, &facts.FocalLength, &facts.Aperture, &facts.Exposure, &facts.Iso})
      line += JsString(*fact) + (fact == &facts.Iso ? "]" : ",");
  FCamera.Write(line + ",\n");
}

void TGalleryPageWriter::WriteEntry(const TThumbEntry &entry) {
  const TAlbumSettings &s = FSettings;
  WriteCameraFacts(entry.Camera);
  const std::string name = HtmlText(entry.FileName);
  // The photo's own caption names it where it has one, the file name otherwise; the line below
  // the thumbnail shows the start of a long one.
  const std::string shownName = entry.Caption.empty() ? name : HtmlText(entry.Caption);
  const std::string nameLine = entry.Caption.empty() ? name : HtmlText(CaptionLine(entry.Caption));
  const int thumbWidth = std::max(entry.ThumbWidth, 1), thumbHeight = std::max(entry.ThumbHeight, 1);
  const TSize size2x = PageImageSize(FMake, TBoxRule::RowHeight2x, entry.ImageWidth, entry.ImageHeight);
  // The photo's shape: the rows give each photo a share of the width in proportion to it, and
  // the style sheet reserves its place from it before it loads.
  const double shape = double(thumbWidth) / thumbHeight;
  char ratio[16];
  std::snprintf(ratio, sizeof ratio, "%.4g", shape);
  // The first screen's thumbnails load at once, the others as they come near.
  const bool eager = FShapeSoFar < kEagerShapes, srcsetHere = eager || FCells < kSrcsetCells;
  const bool first = FCells == 0;
  FShapeSoFar += shape;
  ++FCells;

  // Lean markup, as a page of thousands of photos needs: addresses from the base, bare
  // attribute values; the viewer reads the caption, the folders from the list and the name
  // from the image's text.
  const TCellLink link = CellLink(entry);
  Put(std::string("<li") + Attribute("style", std::string("--r:") + ratio) + "><a" +
      Attribute("href", link.Href) + link.Data);
  const std::string thumbUrl = ImageUrl(TBoxRule::RowHeight, entry.ImageName);
  Put("><img" + Attribute("src", thumbUrl));
  // The high-density thumbnail only where it has more pixels: a small photo's is the same size.
  const bool has2x = size2x.Width > thumbWidth;
  if (srcsetHere) {
    std::string srcset = thumbUrl + " " + std::to_string(thumbWidth) + "w";
    if (has2x)
      srcset +=
          ", " + ImageUrl(TBoxRule::RowHeight2x, entry.ImageName) + " " + std::to_string(size2x.Width) + "w";
    // Shown about as wide as made; on a narrow screen the rows are a third of its width high.
    const int narrow = kRowsAcross * RowHeight() + kPagePadding;
    const int viewportShare = std::max(1, int(100.0 * shape / kRowsAcross + 0.5));
    Put(Attribute("srcset", srcset) +
        Attribute("sizes", "(max-width:" + std::to_string(narrow) + "px) " + std::to_string(viewportShare) +
                               "vw, " + std::to_string(thumbWidth) + "px"));
  } else if (!has2x || size2x.Width * 10 < thumbWidth * 19) {
    // The script gives the others their srcset as the rows' shape says; this one's
    // high-density thumbnail is clearly less than twice the width (0: there is none).
    Put(Attribute("data-w2", std::to_string(has2x ? size2x.Width : 0)));
  }
  // The script finds a photo by its file name (the address names it), which the alt text then
  // does not give.
  if (!entry.Caption.empty()) Put(Attribute("data-name", name));
  Put(Attribute("alt", shownName));
  // The first photo is the page's largest paint: it is fetched before the others.
  Put(eager ? (first ? " fetchpriority=high>" : ">") : " loading=lazy>");
  // Over a video's poster its length (the style sheet draws the play mark), over a still with
  // motion its mark.
  if (link.Plays == TMediaKind::Video) {
    if (const std::string length = ClipDurationText(entry.Duration); !length.empty())
      Put("<span class=duration>" + length + "</span>");
  } else if (link.Plays == TMediaKind::StillWithMotion) {
    Put(std::string("<span class=live>") + GalleryWords(FLanguage).Live + "</span>");
    FMotions = true;
  }
  FMedia = FMedia || link.Plays != TMediaKind::Still;
  Put("</a>");
  // The caption's lines, apart by line breaks the style sheet keeps; the date taken with the
  // size. The cell's end tag is left out, as HTML allows.
  std::string caption;
  const auto line = [&caption](const std::string &text) { caption += (caption.empty() ? "" : "\n") + text; };
  if (s.ShowName) {
    // One line: a line break in a name shows as a space.
    std::string oneLine = nameLine;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    line(oneLine);
  }
  if (s.ShowPictureSize) {
    line(std::to_string(entry.ImageWidth) + " \xC3\x97 " + std::to_string(entry.ImageHeight));
    if (!entry.DateTaken.empty()) line(HtmlText(CaptionDate(entry.DateTaken)));
  }
  if (s.ShowFileSize) line(HtmlText(FileSizeText(entry.FileSize, s.SizeInKB)));
  // The caption's end tag is left out as well: the next cell ends it, and the line break before
  // that shows nothing.
  Put(caption.empty() ? "\n" : "<p>" + caption + "\n");
}

void TGalleryPageWriter::Finish(int) {
  const TAlbumSettings &s = FSettings;
  const TGalleryWords &words = GalleryWords(FLanguage);
  Put("</ul>\n</main>\n");
  if (FCamera.IsOpen()) {
    FCamera.Write("]);\n");
    FCamera.CloseUnplaced();
  }
  if (!s.MaintainerName.empty()) {
    Put("<footer><div class=\"maintainer\">");
    Put(UserMarkup(s.MaintainerName));
    Put("</div></footer>\n");
  }
  Put("<div id=\"viewer\" class=\"viewer\" role=\"dialog\" aria-modal=\"true\" aria-label=\"");
  Put(words.Viewer);
  Put("\" hidden>\n<div class=\"stage\" tabindex=\"-1\"><div class=\"spinner\" role=\"status\" "
      "aria-label=\"");
  Put(words.Loading);
  Put("\"></div><p class=\"message\" id=\"viewer-message\" role=\"alert\" hidden>");
  Put(words.Missing);
  Put("</p></div>\n<div class=\"info\" id=\"viewer-info\" hidden><dl>");
  for (const char *fact : words.Facts)
    Put(std::string("<div><dt>") + fact + "</dt><dd></dd></div>");
  Put(std::string("</dl><p>") + words.NoFacts + "</p></div>\n");
  Put("<div class=\"bar\"><button type=\"button\" id=\"viewer-prev\" aria-label=\"");
  Put(words.Previous);
  Put("\">&#8249;</button><button type=\"button\" id=\"viewer-next\" aria-label=\"");
  Put(words.Next);
  Put("\">&#8250;</button><p id=\"viewer-counter\"></p><p id=\"viewer-caption\" aria-live=\"polite\"></p>");
  // A page without a still's motion has no use for its button.
  if (FMotions)
    Put(std::string("<button type=\"button\" id=\"viewer-live\" aria-pressed=\"false\" aria-label=\"") +
        words.PlayMotion + "\" hidden>" + words.Live + "</button>");
  Put("<a id=\"viewer-original\" target=\"_blank\" rel=\"noopener\" hidden>");
  Put(words.Original);
  Put("</a><button type=\"button\" id=\"viewer-play\" aria-pressed=\"false\" aria-label=\"");
  Put(words.Slideshow);
  Put("\">&#9654;</button><button type=\"button\" id=\"viewer-info-button\" aria-controls=\"viewer-info\" "
      "aria-expanded=\"false\" aria-label=\"");
  Put(words.Information);
  // Drawn as the usual information sign, a small i in a ring.
  Put("\"><svg viewBox=\"0 0 24 24\" width=\"20\" height=\"20\" aria-hidden=\"true\"><circle cx=\"12\" "
      "cy=\"12\" r=\"9\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\"/><path d=\"M12 11v6M12 "
      "7v.5\" stroke=\"currentColor\" stroke-width=\"2.4\" stroke-linecap=\"round\"/></svg></button>"
      "<button type=\"button\" id=\"viewer-fullscreen\" aria-label=\"");
  Put(words.FullScreen);
  // Drawn, not a character: few fonts have a full-screen sign.
  Put("\"><svg viewBox=\"0 0 24 24\" width=\"20\" height=\"20\" aria-hidden=\"true\"><path d=\"M4 9V4h5M15 "
      "4h5v5M20 15v5h-5M9 20H4v-5\" fill=\"none\" stroke=\"currentColor\" "
      "stroke-width=\"2\"/></svg></button><button type=\"button\" id=\"viewer-close\" aria-label=\"");
  Put(words.Close);
  Put("\">&#215;</button></div>\n</div>\n<script>\n");
  // A page of pictures alone is carried without the part of the script that plays clips.
  Put(FMedia ? GalleryScript : GalleryScriptWithoutMedia);
  Put("</script>\n</body>\n</html>\n");
  FFile.CloseUnplaced();
}

} // namespace lorvane
