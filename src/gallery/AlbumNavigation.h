#pragma once
// What a page of an album with sub-albums shows besides its photos: the way back up (the
// breadcrumbs from the album's title to its own folder, and the link to the page above) and
// its sub-albums, each with a cover, its counts and the dates of its photos. Each page style
// writes them in its own markup; the words are the page's, in its language.
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"

namespace lorvane {

struct TAlbumCrumb {
  std::string Title; // HTML text: a name escaped, the album's title as the text of its markup
  std::string Href;  // the page's address from this page, unencoded ("../index.html"); empty: this page
};

struct TSubAlbumCard {
  std::string Title; // the folder's name as HTML text
  std::string Page;  // its page from this page's folder, unencoded ("Kyoto/index.html")
  // Its cover's thumbnail from this page's folder, unencoded ("Kyoto/thumb/a.jpg"); empty: none.
  std::string Cover;
  int CoverWidth = 0, CoverHeight = 0;
  int Photos = 0, Videos = 0; // in it and below it
  // Its photos' first and last day as the camera writes dates ("2026:04:12 ..."); empty: none.
  std::string FirstDate, LastDate;
};

struct TAlbumNavigation {
  std::vector<TAlbumCrumb> Crumbs; // the album's title first, this page's folder last
  std::string Up;                  // the page above, unencoded; empty on the top page
  std::vector<TSubAlbumCard> Cards;
  bool Empty() const { return Crumbs.empty() && Up.empty() && Cards.empty(); }
};

// The words the pages use for them, in one language.
struct TAlbumWords {
  const char *Up;        // the link to the page above
  const char *Trail;     // the breadcrumbs' name for a screen reader
  const char *SubAlbums; // the sub-albums' name for a screen reader
};
const TAlbumWords &AlbumWords(TLanguage language);

// "12 photos, 2 videos" ("写真 12 枚、動画 2 本"); a kind with none is left out.
std::string AlbumCountText(int photos, int videos, TLanguage language);
// "12 Apr – 15 Apr 2026", "12 Apr 2026" for one day, "30 Dec 2025 – 2 Jan 2026" across years
// ("2026年4月12日 – 4月15日"); empty when a date is not of the camera's form.
std::string AlbumDateRangeText(std::string_view first, std::string_view last, TLanguage language);

// A path of "/"-separated parts with each part encoded by encode ("..": kept).
std::string EncodedPath(std::string_view path, std::string (*encode)(std::string_view));

} // namespace lorvane
