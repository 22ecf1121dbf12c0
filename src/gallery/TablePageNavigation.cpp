// The table page's part of an album with sub-albums, in the table page's own markup: a line
// of breadcrumbs and a link up below the body's start, and the sub-albums' covers as a table
// of their own, the photos' cell markup and settings, before the photos. A page without them
// writes nothing here.
#include "TablePageWriter.h"

#include "AlbumNavigation.h"
#include "PageText.h"

namespace lorvane {

namespace {

// The table page is Japanese whatever the program speaks, as its other texts.
constexpr TLanguage kTableLanguage = lgJapanese;

std::string Href(const std::string &path) { return EncodedPath(path, UrlPathText); }

} // namespace

void TTablePageWriter::WriteBreadcrumbs() {
  if (FNavigation.Crumbs.empty() && FNavigation.Up.empty()) return;
  if (!FNavigation.Crumbs.empty()) {
    Put("<P ALIGN=\"CENTER\">");
    for (size_t i = 0; i < FNavigation.Crumbs.size(); ++i) {
      const TAlbumCrumb &crumb = FNavigation.Crumbs[i];
      if (i > 0) Put(" &gt; ");
      if (crumb.Href.empty()) {
        Put(crumb.Title);
        continue;
      }
      Put("<A HREF=\"" + Href(crumb.Href) + "\">");
      Put(crumb.Title);
      Put("</A>");
    }
    PutLine("</P>");
  }
  if (!FNavigation.Up.empty()) {
    Put("<P ALIGN=\"CENTER\"><A HREF=\"" + Href(FNavigation.Up) + "\">");
    Put(AlbumWords(kTableLanguage).Up);
    PutLine("</A></P>");
  }
}

void TTablePageWriter::WriteSubAlbumTable() {
  if (FNavigation.Cards.empty()) return;
  const TAlbumSettings &s = FSettings;
  const int c = Columns();
  WriteTableOpen();
  int column = 0;
  for (const TSubAlbumCard &card : FNavigation.Cards) {
    if (column == 0) Put("<TR>");
    Put("<TD ALIGN=\"CENTER\" VALIGN=\"BOTTOM\"><A HREF=\"" + Href(card.Page) + "\">");
    if (!card.Cover.empty()) {
      Put("<IMG SRC=\"" + Href(card.Cover) + "\" ALT=\"[");
      Put(card.Title);
      Put("]\" WIDTH=\"" + std::to_string(card.CoverWidth) + "\" HEIGHT=\"" +
          std::to_string(card.CoverHeight) + "\" BORDER=\"" +
          (s.ImageBorderOn ? std::to_string(s.ImageBorder) : std::string("0")) + "\">");
    } else {
      Put(card.Title);
    }
    Put("</A><FONT COLOR=\"" + s.InfoColor.Hex + "\"");
    if (s.InfoPrefix.empty()) {
      Put(">");
    } else {
      Put(" ");
      Put(s.InfoPrefix);
    }
    Put("<BR>");
    Put(card.Title);
    if (const std::string count = AlbumCountText(card.Photos, card.Videos, kTableLanguage); !count.empty()) {
      Put("<BR>");
      Put(count);
    }
    if (const std::string dates = AlbumDateRangeText(card.FirstDate, card.LastDate, kTableLanguage);
        !dates.empty()) {
      Put("<BR>");
      Put(dates);
    }
    Put(s.InfoSuffix);
    Put("</TD></FONT>");
    if (++column == c) {
      PutLine("</TR>");
      column = 0;
    }
  }
  if (column != 0) WriteRowFill(c - column);
  WriteTableClose();
}

} // namespace lorvane
