// The gallery page's cells of every kind of item: what a video's, a still with motion's and a
// moving picture's cell links and carries for the viewer, by target, written from entries made
// here as the run hands them over.
#include "GalleryPageWriter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

#include "GalleryWeb.h"
#include "PageFixture.h"

namespace lorvane {
namespace {

using test::Entry;
using test::RenderGalleryPage;
using test::WorkedSettings;

TThumbEntry Video(bool webVersion, double duration = 12.5) {
  TThumbEntry e = Entry("clip.mov", 1);
  e.Kind = TMediaKind::Video;
  e.ImageName = "clip.mov.jpg";
  e.LinkName = webVersion ? "clip.mov.mp4" : "clip.mov";
  e.Duration = duration;
  return e;
}

TThumbEntry Motion(bool clip) {
  TThumbEntry e = Entry("live.heic", 1);
  e.Kind = TMediaKind::StillWithMotion;
  e.ImageName = e.LinkName = "live.heic.jpg";
  if (clip) e.MotionName = "live.heic.mov.mp4";
  e.Duration = 2.8;
  return e;
}

// A HEIC photo, with its full-size JPEG beside the copies or without one.
TThumbEntry Heic(bool jpeg) {
  TThumbEntry e = Entry("a.heic", 1);
  e.ImageName = "a.heic.jpg";
  e.LinkName = jpeg ? e.ImageName : e.FileName;
  return e;
}

TThumbEntry Gif() {
  TThumbEntry e = Entry("anim.gif", 1);
  e.ImageName = "anim.gif.jpg";
  return e;
}

// The cell's link start, up to its thumbnail, without its shape (the style attribute), and the
// marks after the thumbnail, before the caption's text.
struct TCell {
  std::string LinkStart, Marks;
};

TCell FirstCell(const std::string &page) {
  const size_t at = page.find("<a ", page.find("<div class=\"grid\"")), img = page.find("<img", at),
               end = page.find("</a>", img);
  if (at == std::string::npos || img == std::string::npos || end == std::string::npos) return {};
  std::string start = page.substr(at, img - at);
  const size_t style = start.find(" style=");
  if (style != std::string::npos) start.erase(style, start.find(' ', style + 1) - style);
  const size_t imgEnd = page.find('>', img) + 1;
  std::string marks = page.substr(imgEnd, end - imgEnd);
  const size_t lastMark = marks.rfind("</span>");
  marks = marks.rfind("<span", 0) == 0 ? marks.substr(0, lastMark + 7) : "";
  return {start, marks};
}

struct TKindCase {
  const char *Name;
  std::function<TThumbEntry()> Make;
  TPageKind Target;
  bool Copy;
  const char *LinkStart;
  const char *Marks;
};

void PrintTo(const TKindCase &c, std::ostream *os) { *os << c.Name; }

class GalleryKindTest : public ::testing::TestWithParam<TKindCase> {};

TEST_P(GalleryKindTest, TheCellLinksAndCarriesWhatTheViewerShows) {
  const TKindCase &c = GetParam();
  TAlbumSettings s = WorkedSettings();
  s.PageKind = c.Target;
  s.CopyOriginals = c.Copy;
  const TCell cell = FirstCell(RenderGalleryPage(s, {c.Make()}));
  EXPECT_EQ(cell.LinkStart, c.LinkStart);
  EXPECT_EQ(cell.Marks, c.Marks);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GalleryKindTest,
    ::testing::Values(
        // A video links its web version, its poster the display image; "Original" the copy.
        TKindCase{"VideoWithCopies", [] { return Video(true); }, pkWeb, true,
                  "<a href=../picture/clip.mov.mp4 data-kind=video data-poster=display/clip.mov.jpg "
                  "data-original=../picture/clip.mov>",
                  "<span class=duration>0:13</span>"},
        TKindCase{"VideoOnACdrom", [] { return Video(true, 3723); }, pkCDROM, true,
                  "<a href=../picture/clip.mov.mp4 data-kind=video data-poster=display/clip.mov.jpg "
                  "data-original=../picture/clip.mov>",
                  "<span class=duration>1:02:03</span>"},
        TKindCase{"VideoOfUnknownLength", [] { return Video(true, 0); }, pkWeb, true,
                  "<a href=../picture/clip.mov.mp4 data-kind=video data-poster=display/clip.mov.jpg "
                  "data-original=../picture/clip.mov>",
                  ""},
        // Without a web version the copy plays itself, and is the original.
        TKindCase{"VideoCopyWithoutWebVersion", [] { return Video(false); }, pkWeb, true,
                  "<a href=../picture/clip.mov data-kind=video data-poster=display/clip.mov.jpg>",
                  "<span class=duration>0:13</span>"},
        // Here the web version beside the copies plays; the source is the original.
        TKindCase{"VideoHereWithWebVersion", [] { return Video(true); }, pkLocal, false,
                  "<a href=../picture/clip.mov.mp4 data-kind=video data-poster=display/clip.mov.jpg "
                  "data-original=file:///photos/Trip/clip.mov>",
                  "<span class=duration>0:13</span>"},
        TKindCase{"VideoHereFromItsSource", [] { return Video(false); }, pkLocal, false,
                  "<a href=file:///photos/Trip/clip.mov data-kind=video data-poster=display/clip.mov.jpg>",
                  "<span class=duration>0:13</span>"},
        // A page that reaches no clip shows the poster as a picture.
        TKindCase{"VideoWithoutAClipToPlay", [] { return Video(false); }, pkWeb, false,
                  "<a href=display/clip.mov.jpg>", ""},
        // A still with motion: its display image, the motion beside the copies, its mark. (Its
        // full-size JPEG, the original, is named as the display image: the viewer finds it.)
        TKindCase{"MotionWithCopies", [] { return Motion(true); }, pkWeb, true,
                  "<a href=display/live.heic.jpg data-kind=motion data-motion=../picture/live.heic.mov.mp4>",
                  "<span class=live>LIVE</span>"},
        // Here too a HEIC's original is its full-size JPEG: browsers do not show the source.
        TKindCase{"MotionHere", [] { return Motion(true); }, pkLocal, false,
                  "<a href=display/live.heic.jpg data-kind=motion data-motion=../picture/live.heic.mov.mp4 "
                  "data-original=../picture/live.heic.jpg>",
                  "<span class=live>LIVE</span>"},
        TKindCase{"MotionNotMade", [] { return Motion(false); }, pkWeb, true,
                  "<a href=display/live.heic.jpg>", ""},
        // A GIF shows itself, moving, where the page reaches it.
        TKindCase{"GifWithCopies", Gif, pkWeb, true, "<a href=../picture/anim.gif>", ""},
        TKindCase{"GifHere", Gif, pkLocal, false, "<a href=file:///photos/Trip/anim.gif>", ""},
        TKindCase{"GifWithoutCopies", Gif, pkWeb, false, "<a href=display/anim.gif.jpg>", ""},
        TKindCase{"HeicWithCopies", [] { return Heic(true); }, pkWeb, true, "<a href=display/a.heic.jpg>",
                  ""},
        TKindCase{"HeicHere", [] { return Heic(true); }, pkLocal, false,
                  "<a href=display/a.heic.jpg data-original=../picture/a.heic.jpg>", ""},
        // Without its full-size JPEG, the display image is the most the browser can show.
        TKindCase{"HeicHereWithoutItsJpeg", [] { return Heic(false); }, pkLocal, false,
                  "<a href=display/a.heic.jpg data-original=display/a.heic.jpg>", ""},
        TKindCase{"StillHere", [] { return Entry("a.jpg", 1); }, pkLocal, false, "<a href=display/a.jpg>",
                  ""},
        TKindCase{"Still", [] { return Entry("a.jpg", 1); }, pkWeb, true, "<a href=display/a.jpg>", ""}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(GalleryPageWriter, AVideosAddressesKeepItsNameWhole) {
  TThumbEntry e = Video(true);
  e.FileName = "a \"b\" #1.mov";
  e.ImageName = "a \"b\" #1.mov.jpg";
  e.LinkName = "a \"b\" #1.mov.mp4";
  EXPECT_EQ(
      FirstCell(RenderGalleryPage(WorkedSettings(), {e})).LinkStart,
      "<a href=../picture/a%20%22b%22%20%231.mov.mp4 data-kind=video "
      "data-poster=display/a%20%22b%22%20%231.mov.jpg data-original=../picture/a%20%22b%22%20%231.mov>");
}

// The viewer's button that plays a still's motion, in the page's language, on a page that has one.
TEST(GalleryPageWriter, TheMotionsButtonIsOnAPageWithAMotion) {
  const TAlbumSettings s = WorkedSettings();
  EXPECT_NE(RenderGalleryPage(s, {Entry("a.jpg", 1), Motion(true)})
                .find("<button type=button id=viewer-live aria-pressed=false "
                      "aria-label=\"LIVE: play the motion\" hidden>LIVE</button>"),
            std::string::npos);
  EXPECT_NE(
      RenderGalleryPage(s, {Motion(true)}, lgJapanese).find("aria-label=\"LIVE：動きを再生\" hidden>LIVE<"),
      std::string::npos);
  for (const TThumbEntry &other : {Entry("a.jpg", 1), Video(true), Gif(), Motion(false)})
    EXPECT_EQ(RenderGalleryPage(s, {other}).find("id=viewer-live"), std::string::npos) << other.FileName;
}

// The script's part that plays clips and motions is carried by a page that has them; a page of
// pictures, moving GIFs among them, keeps the script without it.
TEST(GalleryPageWriter, OnlyAPageWithClipsCarriesThePartThatPlaysThem) {
  const TAlbumSettings s = WorkedSettings();
  for (const TThumbEntry &e : {Video(true), Motion(true)}) {
    const std::string page = RenderGalleryPage(s, {Entry("a.jpg", 1), e});
    EXPECT_NE(page.find(std::string("<script>\n") + GalleryScript + "</script>"), std::string::npos)
        << e.FileName;
  }
  for (const TThumbEntry &e : {Entry("a.jpg", 1), Gif(), Motion(false), Video(false)}) {
    TAlbumSettings noCopies = s;
    noCopies.CopyOriginals = false; // the video's clip out of the page's reach
    const std::string page = RenderGalleryPage(noCopies, {e});
    EXPECT_NE(page.find(std::string("<script>\n") + GalleryScriptWithoutMedia + "</script>"),
              std::string::npos)
        << e.FileName;
  }
}

// The viewer's markup in the page's language: every name of its template filled in, and the
// English page free of Japanese (a word without its English would stay Japanese).
TEST(GalleryPageWriter, TheViewerSpeaksThePagesLanguage) {
  for (const TLanguage language : {lgEnglish, lgJapanese}) {
    const std::string page = RenderGalleryPage(WorkedSettings(), {Entry("a.jpg", 1), Motion(true)}, language);
    const size_t from = page.find("<div id=viewer "), to = page.find("<script>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string viewer = page.substr(from, to - from);
    EXPECT_EQ(viewer.find_first_of("{}"), std::string::npos) << viewer;
    if (language == lgEnglish)
      EXPECT_TRUE(std::all_of(viewer.begin(), viewer.end(), [](char c) { return (unsigned char)c < 0x80; }))
          << viewer;
    else
      EXPECT_NE(viewer.find("aria-label=\"閉じる\""), std::string::npos) << viewer;
  }
}

struct THeadingCase {
  const char *Name;
  const char *Title;
  const char *Heading; // "" for none
};

void PrintTo(const THeadingCase &c, std::ostream *os) { *os << c.Name; }

class GalleryHeadingTest : public ::testing::TestWithParam<THeadingCase> {};

// A page without a title has no heading, rather than an empty one; its icon is in the page.
TEST_P(GalleryHeadingTest, NoEmptyHeadingAndNoIconToFetch) {
  TAlbumSettings s = WorkedSettings();
  s.Title = GetParam().Title;
  const std::string page = RenderGalleryPage(s, {Entry("a.jpg", 1)});
  const size_t heading = page.find("<h1");
  if (*GetParam().Heading)
    EXPECT_NE(page.find(GetParam().Heading), std::string::npos) << page;
  else
    EXPECT_EQ(heading, std::string::npos) << page;
  EXPECT_NE(page.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Titles, GalleryHeadingTest,
                         ::testing::Values(THeadingCase{"Title", "Trip", "<header>\n<h1>Trip</h1>\n"},
                                           THeadingCase{"Markup", "<img src=t.png alt=Trip>",
                                                        "<h1><img src=t.png alt=Trip></h1>"},
                                           THeadingCase{"None", "", ""}, THeadingCase{"Spaces", " \t ", ""}),
                         [](const auto &info) { return std::string(info.param.Name); });

// The cells of a long page, in order: the first screen's thumbnails load at once (the first
// before the others), the rest lazily; the page waits for the first cell below the first
// screen; the cells laid out at once carry their choice of sizes, the later ones leave it to
// the script and carry the mark that says so on their first and every 64th after it.
TEST(GalleryPageWriter, TheFirstScreensCellsLoadAtOnceAndCarryTheirChoice) {
  std::vector<TThumbEntry> entries;
  for (int i = 1; i <= 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%03d.jpg", i);
    entries.push_back(Entry(name, i));
  }
  const std::string page = RenderGalleryPage(WorkedSettings(), entries);
  EXPECT_NE(page.find("<link rel=\"expect\" href=\"../page.htm#below\" blocking=\"render\">"),
            std::string::npos);
  std::vector<std::string> cells;
  for (size_t at = page.find("\n<a "); at != std::string::npos; at = page.find("\n<a ", at + 1))
    cells.push_back(page.substr(at + 1, page.find("</a>", at) - at));
  ASSERT_EQ(cells.size(), entries.size());
  enum { kEager, kLazyWithChoice, kLater } part = kEager;
  int below = 0, later = 0;
  size_t lastLater = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string &cell = cells[i];
    EXPECT_NE(cell.find(std::string(" href=display/") + entries[i].ImageName + ">"), std::string::npos)
        << "in the page's order: " << cell;
    const bool eager = cell.find(" fetchpriority=") != std::string::npos;
    EXPECT_NE(eager, cell.find(" loading=lazy") != std::string::npos) << cell;
    EXPECT_EQ(cell.find(" fetchpriority=high") != std::string::npos, i == 0) << cell;
    if (cell.find(" id=below") != std::string::npos) {
      ++below;
      EXPECT_EQ(part, kEager) << cell;
      part = kLazyWithChoice;
    }
    if (cell.find(" class=later") != std::string::npos) {
      ++later;
      EXPECT_NE(part, kEager) << cell;
      EXPECT_TRUE(part == kLazyWithChoice || i - lastLater == 64)
          << "the mark repeats every 64 cells: " << cell;
      part = kLater;
      lastLater = i;
    }
    EXPECT_EQ(eager, part == kEager) << cell;
    const bool choice =
        cell.find(" srcset=\"") != std::string::npos && cell.find(" sizes=") != std::string::npos;
    EXPECT_EQ(choice, part != kLater) << cell;
  }
  EXPECT_EQ(below, 1);
  ASSERT_GT(later, 0);
  EXPECT_LT(cells.size() - lastLater, 64u) << "the last mark less than 64 cells before the end";
}

} // namespace
} // namespace lorvane
