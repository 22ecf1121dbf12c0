#pragma once
// Text pieces of the gallery page, which is UTF-8, and its own words: every name goes in as
// text, never as markup; the title, comment and maintainer lines are the user's markup, as on
// the table page.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Language.h"

namespace lorvane {

// The page's own words in one language: the viewer's buttons and messages, the grid's marks.
struct TGalleryWords {
  const char *Lang; // the page's lang attribute
  const char *Previous, *Next, *Close, *Original, *Viewer, *Loading, *Missing, *Slideshow, *FullScreen;
  // The information panel: its button, its lines in the order of TCameraFacts, and what it
  // says of a photo without them.
  const char *Information, *Facts[6], *NoFacts;
  // The mark of a still with motion, on its cell and on the viewer's button that plays the
  // motion, and that button's name for a screen reader (the mark first, as the eye reads it).
  const char *Live, *PlayMotion;
};
// The words are msg::page's (MessageIds.h): the Japanese source texts, their English from the
// translation file.
const TGalleryWords &GalleryWords(TLanguage language);

// A template of the web files (viewer.html) filled in: "{Name}" becomes the value of that name
// (HTML text already), "{?Part}...{/Part}" stays, without its marks, only for the parts given.
// A "{...}" that names nothing given stays as it is.
std::string FillTemplate(std::string_view text,
                         const std::vector<std::pair<std::string_view, std::string>> &values,
                         const std::vector<std::string_view> &parts);

// Bytes that are not UTF-8 become U+FFFD, so the page stays valid UTF-8.
std::string ValidUtf8(std::string_view text);
// Text content or a quoted attribute value: "&", "<", ">", '"' and "'" as references.
std::string HtmlText(std::string_view text);
// The user's markup for the page's body, as written (made valid UTF-8).
std::string UserMarkup(std::string_view markup);
// The text of the user's markup for the document's title: its tags left out ("<b>Trip</b>"
// gives "Trip"), a "<" that starts no tag ("<2026>") kept as a reference; references kept.
std::string MarkupTitle(std::string_view markup);
// A JavaScript string literal of the text (made valid UTF-8): quotes, backslashes, control
// characters, "<", ">", "&" and the line and paragraph separators as escapes.
std::string JsString(std::string_view text);
// One path segment or fragment: every byte but A-Z a-z 0-9 - _ . ! ~ * ' ( ) percent-encoded,
// as JavaScript's encodeURIComponent does for UTF-8, so the page's script finds the same text.
std::string UrlComponent(std::string_view name);
// "folder/name" with each segment encoded, or the name alone when the folder is empty.
std::string GalleryUrl(std::string_view folder, std::string_view name);

// The most characters of a photo's own caption the line below its thumbnail shows: a title
// fits, a description's start does (the viewer shows it whole).
inline constexpr size_t CaptionLineCharacters = 70;
// A photo's own caption (valid UTF-8) as the line below its thumbnail: a longer one cut after
// its last word that fits, or within a word of more than half the line, and ended with an
// ellipsis.
std::string CaptionLine(std::string_view caption);

// The length of a clip as players show it, in whole seconds (at least one): "0:12", "12:05",
// "1:02:03". Empty for an unknown length (0, negative or not a number).
std::string ClipDurationText(double seconds);

// The look the text-style markup of a line asks for, as CSS declarations: "<I>" italic, "<TT>"
// monospace, "<U>" underlined, "<Hn>" (the title) or "SIZE=n" (the other lines) the size.
// minPixels: the smallest font size given.
std::string CssOfMarkup(std::string_view prefix, int minPixels);

} // namespace lorvane
