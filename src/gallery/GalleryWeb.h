#pragma once
// The gallery page's web files (src/gallery/web), embedded at build time: the viewer's plain
// JavaScript, which needs no network and works from file://, and the page's style sheet, which
// reads the album's settings from the CSS custom properties the page writer sets.
namespace lorvane {

extern const char *const GalleryScript; // gallery.js
// gallery.js without its part that plays videos and the motion of stills, for a page without them.
extern const char *const GalleryScriptWithoutMedia;
extern const char *const GalleryStyle; // gallery.css
// viewer.html: the viewer's markup, its words and optional parts to be filled in (FillTemplate).
extern const char *const GalleryViewer;

// The English of the page's own words (translations/lorvane_en.ts, context "GalleryPage"),
// keyed by their Japanese source text.
struct TPageTranslation {
  const char *Source, *English;
};
extern const TPageTranslation EnglishPageWords[];
extern const int EnglishPageWordCount;
// gallery.css without its part for the sub-albums' cards and breadcrumbs, for a page without them.
extern const char *const GalleryStyleWithoutAlbums;

} // namespace lorvane
