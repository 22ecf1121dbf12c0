#include "GalleryPageWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

// The measures the page, its style sheet and its script share: written here once, given to the
// style sheet and the script as custom properties of :root (SettingsProperties).
// Captions stay readable on a phone (the style sheet's smallest caption size), a caption line
// this many times its font high.
constexpr int kMinCaptionPixels = 12;
constexpr double kCaptionLeading = 1.3;
// Below a width of kRowsAcross rows' heights and the page's padding, the rows' height is that
// share of the width: three photos of 16:10, three or four of 4:3 fit a phone's row.
constexpr int kRowsAcross = 6;
constexpr int kPagePadding = 32;
// The page's margin around the photos, the room between two photos (across and down).
constexpr int kPageMargin = 12;
constexpr int kGap = 4;
// A row is stretched to fill the width at most this much: a photo alone before a panorama
// stays near the rows' height, so its high-density thumbnail still covers it on a phone.
constexpr double kMaxStretch = 1.75;

// The screens the page is planned for: its first screen loads at once on the smallest and on
// the largest common ones; an eager thumbnail's choice of sizes covers the phones, tablets and
// desktops between. Width and height in CSS pixels; a desktop's scroll bar takes room.
struct TScreen {
  int Width, Height;
  bool ScrollBar;
};
constexpr TScreen kScreens[] = {{360, 640, false},  {390, 844, false}, {412, 915, false},
                                {768, 1024, false}, {1280, 800, true}, {1366, 768, true},
                                {1440, 900, true},  {1536, 864, true}, {1920, 1080, true}};
constexpr int kSmallestScreen = 0, kLargestScreen = 8;
constexpr int kScrollBar = 15;
// The cells laid out as they come near carry the mark that says so once every this many.
constexpr size_t kLaterMarkEvery = 64;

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

// The rows the style sheet lays out on one screen, followed cell by cell as the page is
// written: where each cell's row starts, and, once its row is closed, how wide the cell is
// shown. As the style sheet does: each photo's share of the row's height times its shape, a
// row as many as fit, stretched to fill the width (at most kMaxStretch), the last row not.
class TGalleryPageWriter::TRowPlan {
public:
  TRowPlan(const TScreen &screen, int rowHeight, double captionHeight)
      : FScreenWidth(screen.Width), FScreenHeight(screen.Height),
        FWidth(screen.Width - 2 * kPageMargin - (screen.ScrollBar ? kScrollBar : 0)),
        FBase(std::min<double>(rowHeight, double(screen.Width - kPagePadding) / kRowsAcross)),
        FCaption(captionHeight) {}

  // Adds a cell of the shape; gives the top of its row, from the list's top.
  double Add(double shape) {
    const double share = std::min(shape * FBase, FWidth);
    if (FRowCells > 0 && FRowSum + share + kGap * FRowCells > FWidth) Close(false);
    FShapes.push_back(shape);
    FRowSum += share;
    ++FRowCells;
    return FTop;
  }
  // The page's last row, which keeps the rows' height.
  void Finish() {
    if (FRowCells > 0) Close(true);
  }
  // The cells whose width is known (their rows closed), and the width one is shown at.
  size_t Known() const { return FShown.size(); }
  double Shown(size_t cell) const { return FShown[cell]; }
  int ScreenWidth() const { return FScreenWidth; }
  int ScreenHeight() const { return FScreenHeight; }

private:
  void Close(bool last) {
    const double stretch = last ? 1 : std::min(kMaxStretch, (FWidth - kGap * (FRowCells - 1)) / FRowSum);
    double tallest = 0;
    for (size_t i = FShapes.size() - size_t(FRowCells); i < FShapes.size(); ++i) {
      const double width = std::min(FShapes[i] * FBase, FWidth) * stretch;
      FShown.push_back(width);
      tallest = std::max(tallest, width / FShapes[i]);
    }
    FTop += tallest + FCaption + kGap;
    FRowSum = 0;
    FRowCells = 0;
  }

  int FScreenWidth, FScreenHeight;
  double FWidth, FBase, FCaption;
  double FRowSum = 0, FTop = 0;
  int FRowCells = 0;
  std::vector<double> FShapes, FShown;
};

TGalleryPageWriter::~TGalleryPageWriter() = default;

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
  char measures[160];
  std::snprintf(measures, sizeof measures,
                ";--row-height:%dpx;--rows-across:%d;--page-padding:%dpx;--page-margin:%dpx;--gap:%dpx;"
                "--max-stretch:%g;--caption-min:%dpx;--caption-leading:%g",
                RowHeight(), kRowsAcross, kPagePadding, kPageMargin, kGap, kMaxStretch, kMinCaptionPixels,
                kCaptionLeading);
  css += measures;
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
  FCells = 0;
  FMedia = FMotions = false;
  FBelowMarked = FLaterMarked = false;
  FLaterFrom = 0;
  FPending.clear();
  FPlans.clear();
  // The caption's lines below each photo (a date taken below the size), and their margins.
  const int captionLines = int(s.ShowName) + 2 * int(s.ShowPictureSize) + int(s.ShowFileSize);
  const double captionHeight = captionLines == 0 ? 0 : captionLines * kCaptionLeading * kMinCaptionPixels + 6;
  for (const TScreen &screen : kScreens)
    FPlans.emplace_back(screen, RowHeight(), captionHeight);
  Put("<!DOCTYPE html>\n<html lang=\"");
  Put(GalleryWords(FLanguage).Lang);
  Put("\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  // The page is first shown with its first screen's rows whole (the cell below them read), so
  // no row is justified again as the rest streams in. The page's own address, as the base
  // would lead a bare fragment elsewhere.
  Put("<link rel=\"expect\" href=\"" +
      HtmlText(FBack + UrlComponent(pagePath.substr(pagePath.rfind('/') + 1))) +
      "#below\" blocking=\"render\">\n");
  // No icon of its own: an empty one in the page, so the browser asks no server for one.
  Put("<link rel=\"icon\" href=\"data:,\">\n");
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
  // No empty heading: without a title the page has none.
  if (const std::string heading = UserMarkup(s.Title);
      heading.find_first_not_of(" \t\r\n") != std::string::npos)
    Put("<h1>" + heading + "</h1>\n");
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
  Put("<div class=\"grid\" data-caption=\"");
  Put(std::string(s.ShowName ? "n" : "") + (s.ShowPictureSize ? "s" : "") + (s.ShowFileSize ? "b" : ""));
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
  // The display images' box: the viewer gives a photo's thumbnail the display image's size
  // while that loads.
  Put(" data-display=\"" + std::to_string(s.DisplaySizeX) + "x" + std::to_string(s.DisplaySizeY) + "\"");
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
  const std::string display = ImageUrl(TBoxRule::DisplayBox, DisplayImageName(entry));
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
  // A picture that moves is shown as itself: its display image would stand still.
  if (HasOriginals() && ShownMovingByBrowsers(entry.FileName))
    return {HtmlText(OriginalUrl(FSettings.PageKind == pkLocal ? entry.FileName : entry.LinkName)), ""};
  TCellLink link{display, ""};
  if (entry.Kind == TMediaKind::StillWithMotion && !entry.MotionName.empty()) {
    link.Data = " data-kind=motion" + Attribute("data-motion", HtmlText(BesideCopyUrl(entry.MotionName)));
    link.Plays = TMediaKind::StillWithMotion;
  }
  // The original where it is not what the viewer finds by the display image's name.
  if (const std::string original = StillOriginalUrl(entry);
      HasOriginals() && original != HtmlText(OriginalUrl(DisplayImageName(entry))))
    link.Data += Attribute("data-original", original);
  return link;
}

std::string TGalleryPageWriter::StillOriginalUrl(const TThumbEntry &entry) const {
  // A source browsers do not show is linked as its full-size JPEG beside the copy (also for a
  // page viewed here, which links the other sources where they lie), else as the display
  // image: never as a file the browser cannot show.
  if (entry.HasWebVersion()) return HtmlText(BesideCopyUrl(entry.LinkName));
  if (FSettings.PageKind == pkLocal && NeedsWebVersion(entry.FileName))
    return ImageUrl(TBoxRule::DisplayBox, DisplayImageName(entry));
  return HtmlText(OriginalUrl(entry.FileName));
}

std::string TGalleryPageWriter::DisplayImageName(const TThumbEntry &entry) const {
  return ImageOutputName(entry.FileName, BoxImageFormat(TBoxRule::DisplayBox, RunImageFormat(FSettings)));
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
  // The thumbnails of the first screen on the smallest or the largest screen load at once, the
  // others as they come near; the style sheet lays out those of the first two screens at once.
  bool eager = false, later = true;
  for (int screen : {kSmallestScreen, kLargestScreen}) {
    const double top = FPlans[size_t(screen)].Add(shape);
    eager = eager || top < FPlans[size_t(screen)].ScreenHeight();
    later = later && top >= 2 * FPlans[size_t(screen)].ScreenHeight();
  }
  for (size_t screen = 0; screen < FPlans.size(); ++screen)
    if (int(screen) != kSmallestScreen && int(screen) != kLargestScreen) FPlans[screen].Add(shape);
  const bool first = FCells == 0;
  const size_t index = FCells++;

  // Lean markup, as a page of thousands of photos needs: the link is the grid's item, holding
  // the thumbnail and the caption's text; addresses from the base, bare attribute values. The viewer
  // reads the caption, the folders from the list and the name from the image's text.
  const TCellLink link = CellLink(entry);
  std::string head = "<a";
  // The first cell below the first screens, which the page waits for before it is shown; from
  // the first cell below two screens on, the style sheet lays out the cells only as they come near.
  // The mark repeats every kLaterMarkEvery cells: the browser matches a cell to the rule that
  // follows it by going back over the cells before it to the nearest mark, and from a single
  // mark that made the style of 2,000 cells three times as long.
  if (!eager && !FBelowMarked) {
    head += " id=below";
    FBelowMarked = true;
  }
  if (later && !FLaterMarked) {
    FLaterMarked = true;
    FLaterFrom = index;
  }
  if (later && (index - FLaterFrom) % kLaterMarkEvery == 0) head += " class=later";
  head += Attribute("style", std::string("--r:") + ratio) + Attribute("href", link.Href) + link.Data;
  const std::string thumbUrl = ImageUrl(TBoxRule::RowHeight, entry.ImageName);
  head += "><img" + Attribute("src", thumbUrl);
  // The high-density thumbnail only where it has more pixels: a small photo's is the same size.
  const bool has2x = size2x.Width > thumbWidth;
  // The cells laid out at once carry their choice of sizes: the browser chooses before any
  // script runs (and fetches the thumbnails near the first screen before it does), from the
  // widths the rows show them at (ShownSizes, known once their rows are closed). Not from the
  // layout itself ("auto"): the rows below the first screen are justified again as the page
  // streams in, and the browser would fetch the thumbnail again for its new width.
  const bool choiceHere = !FLaterMarked;
  if (choiceHere) {
    std::string srcset = thumbUrl + " " + std::to_string(thumbWidth) + "w";
    if (has2x)
      srcset +=
          ", " + ImageUrl(TBoxRule::RowHeight2x, entry.ImageName) + " " + std::to_string(size2x.Width) + "w";
    head += Attribute("srcset", srcset);
  } else {
    // The script gives the others their choice as they come near, from the width the rows show
    // them at; it takes the thumbnail to be the rows' height high and its high-density one
    // twice as wide, unless the page says otherwise: a panorama capped, a small photo's
    // high-density thumbnail clearly less than twice the width (0: there is none).
    if (std::lround(std::strtod(ratio, nullptr) * RowHeight()) != thumbWidth)
      head += Attribute("data-w", std::to_string(thumbWidth));
    if (!has2x || size2x.Width * 10 < thumbWidth * 19)
      head += Attribute("data-w2", std::to_string(has2x ? size2x.Width : 0));
  }
  std::string tail;
  // The script finds a photo by its file name (the address names it), which the alt text then
  // does not give.
  if (!entry.Caption.empty()) tail += Attribute("data-name", name);
  tail += Attribute("alt", shownName);
  // The first photo is the page's largest paint: it is fetched before the others of the first
  // screen, which come before the ones the reader scrolls to.
  tail += eager ? (first ? " fetchpriority=high>" : " fetchpriority=low>") : " loading=lazy>";
  // Over a video's poster its length (the style sheet draws the play mark), over a still with
  // motion its mark.
  if (link.Plays == TMediaKind::Video) {
    if (const std::string length = ClipDurationText(entry.Duration); !length.empty())
      tail += "<span class=duration>" + length + "</span>";
  } else if (link.Plays == TMediaKind::StillWithMotion) {
    tail += std::string("<span class=live>") + GalleryWords(FLanguage).Live + "</span>";
    FMotions = true;
  }
  FMedia = FMedia || link.Plays != TMediaKind::Still;
  // The caption's lines, apart by line breaks the style sheet keeps; the date taken with the
  // size.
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
  // The caption is the link's text after the thumbnail, no element of its own: thousands of
  // photos make a page lighter by it.
  tail += caption + "</a>\n";
  FPending.push_back({index, std::move(head), std::move(tail), choiceHere});
  WriteReadyCells();
}

std::string TGalleryPageWriter::ShownSizes(size_t cell) const {
  // Where the rows' height follows the width, the share of the width; beyond, the widest the
  // cell is shown on a desktop. Rounded up: a thumbnail chosen covers what it fills.
  const int wide = kRowsAcross * RowHeight() + kPagePadding;
  double share = 0, widest = 0;
  for (const TRowPlan &plan : FPlans) {
    if (plan.ScreenWidth() < wide)
      share = std::max(share, 100 * plan.Shown(cell) / plan.ScreenWidth());
    else
      widest = std::max(widest, plan.Shown(cell));
  }
  std::string sizes;
  if (share > 0)
    sizes = "(max-width:" + std::to_string(wide) + "px) " + std::to_string(int(std::ceil(share))) + "vw";
  if (widest > 0) sizes += (sizes.empty() ? "" : ", ") + std::to_string(int(std::ceil(widest))) + "px";
  if (widest == 0) sizes = std::to_string(int(std::ceil(share))) + "vw";
  return sizes;
}

void TGalleryPageWriter::WriteReadyCells() {
  size_t written = 0;
  for (const TPendingCell &cell : FPending) {
    if (cell.NeedsSizes) {
      const bool known = std::all_of(FPlans.begin(), FPlans.end(),
                                     [&cell](const TRowPlan &plan) { return plan.Known() > cell.Index; });
      if (!known) break;
      Put(cell.Head + Attribute("sizes", ShownSizes(cell.Index)) + cell.Tail);
    } else {
      Put(cell.Head + cell.Tail);
    }
    ++written;
  }
  FPending.erase(FPending.begin(), FPending.begin() + std::ptrdiff_t(written));
}

void TGalleryPageWriter::Finish(int) {
  const TAlbumSettings &s = FSettings;
  const TGalleryWords &words = GalleryWords(FLanguage);
  for (TRowPlan &plan : FPlans)
    plan.Finish();
  WriteReadyCells();
  Put("</div>\n</main>\n");
  if (FCamera.IsOpen()) {
    FCamera.Write("]);\n");
    FCamera.CloseUnplaced();
  }
  if (!s.MaintainerName.empty()) {
    Put("<footer><div class=\"maintainer\">");
    Put(UserMarkup(s.MaintainerName));
    Put("</div></footer>\n");
  }
  // The viewer: its markup is the template's, with the page's words; a page without a still's
  // motion has no use for its button.
  const std::vector<std::pair<std::string_view, std::string>> values = {
      {"Viewer", HtmlText(words.Viewer)},
      {"Loading", HtmlText(words.Loading)},
      {"Missing", HtmlText(words.Missing)},
      {"FactCamera", HtmlText(words.Facts[0])},
      {"FactLens", HtmlText(words.Facts[1])},
      {"FactFocalLength", HtmlText(words.Facts[2])},
      {"FactAperture", HtmlText(words.Facts[3])},
      {"FactExposure", HtmlText(words.Facts[4])},
      {"FactIso", HtmlText(words.Facts[5])},
      {"NoFacts", HtmlText(words.NoFacts)},
      {"Previous", HtmlText(words.Previous)},
      {"Next", HtmlText(words.Next)},
      {"PlayMotion", HtmlText(words.PlayMotion)},
      {"Live", HtmlText(words.Live)},
      {"Original", HtmlText(words.Original)},
      {"Slideshow", HtmlText(words.Slideshow)},
      {"Information", HtmlText(words.Information)},
      {"FullScreen", HtmlText(words.FullScreen)},
      {"Close", HtmlText(words.Close)}};
  std::vector<std::string_view> parts;
  if (FMotions) parts.push_back("Motions");
  Put(FillTemplate(GalleryViewer, values, parts));
  Put("<script>\n");
  // A page of pictures alone is carried without the part of the script that plays clips.
  Put(FMedia ? GalleryScript : GalleryScriptWithoutMedia);
  Put("</script>\n</body>\n</html>\n");
  FFile.CloseUnplaced();
}

} // namespace lorvane
