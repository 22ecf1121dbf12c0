// The gallery page's part of an album with sub-albums: the breadcrumbs and the link up at the
// top of the header, and the sub-albums as cards (cover, title, counts, dates) before the
// photos' grid, outside it, so the viewer stays within the page's own photos. A page without
// them writes nothing here.
#include "GalleryPageWriter.h"

#include "AlbumNavigation.h"
#include "GalleryText.h"

namespace lorvane {

namespace {

// The covers of the first screen load at once, the others as they come near.
constexpr size_t kEagerCovers = 8;

} // namespace

void TGalleryPageWriter::WriteBreadcrumbs() {
  if (FNavigation.Crumbs.empty() && FNavigation.Up.empty()) return;
  const TAlbumWords &words = AlbumWords(FLanguage);
  // Addresses from the page's base, which may be the thumbnail folder's.
  const auto href = [this](const std::string &path) {
    return HtmlText(FBack + EncodedPath(path, UrlComponent));
  };
  Put("<nav class=\"crumbs\" aria-label=\"" + HtmlText(words.Trail) + "\">");
  if (!FNavigation.Crumbs.empty()) {
    Put("<ol>");
    for (const TAlbumCrumb &crumb : FNavigation.Crumbs)
      Put(crumb.Href.empty() ? "<li aria-current=\"page\">" + crumb.Title + "</li>"
                             : "<li><a href=\"" + href(crumb.Href) + "\">" + crumb.Title + "</a></li>");
    Put("</ol>");
  }
  if (!FNavigation.Up.empty())
    Put("<a class=\"up\" rel=\"up\" href=\"" + href(FNavigation.Up) + "\">" + HtmlText(words.Up) + "</a>");
  Put("</nav>\n");
}

void TGalleryPageWriter::WriteSubAlbumCards() {
  if (FNavigation.Cards.empty()) return;
  const auto href = [this](const std::string &path) {
    return HtmlText(FBack + EncodedPath(path, UrlComponent));
  };
  Put("<ul class=\"albums\" aria-label=\"" + HtmlText(AlbumWords(FLanguage).SubAlbums) + "\">\n");
  for (size_t i = 0; i < FNavigation.Cards.size(); ++i) {
    const TSubAlbumCard &card = FNavigation.Cards[i];
    Put("<li><a href=\"" + href(card.Page) + "\">");
    if (!card.Cover.empty())
      Put("<img src=\"" + href(card.Cover) + "\" alt=\"\" width=\"" + std::to_string(card.CoverWidth) +
          "\" height=\"" + std::to_string(card.CoverHeight) + "\"" +
          (i < kEagerCovers ? ">" : " loading=lazy>"));
    else
      Put("<span class=\"no-cover\"></span>");
    Put("<span class=\"album-title\">" + card.Title + "</span>");
    if (const std::string count = AlbumCountText(card.Photos, card.Videos, FLanguage); !count.empty())
      Put("<span class=\"album-count\">" + HtmlText(count) + "</span>");
    if (const std::string dates = AlbumDateRangeText(card.FirstDate, card.LastDate, FLanguage);
        !dates.empty())
      Put("<span class=\"album-dates\">" + HtmlText(dates) + "</span>");
    Put("</a></li>\n");
  }
  Put("</ul>\n");
}

} // namespace lorvane
