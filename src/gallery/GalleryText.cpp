#include "GalleryText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "GalleryWeb.h"
#include "MessageIds.h"

#include "TextCodec.h"

namespace lorvane {

namespace {

// The word in the page's language: the Japanese source, or its English from the translation file.
const char *PageWord(TMessageId id, TLanguage language) {
  if (language == lgJapanese) return id.Source;
  for (int i = 0; i < EnglishPageWordCount; ++i)
    if (std::strcmp(EnglishPageWords[i].Source, id.Source) == 0) return EnglishPageWords[i].English;
  return id.Source; // the translation test keeps every word translated
}

TGalleryWords WordsIn(TLanguage language) {
  const auto word = [language](TMessageId id) { return PageWord(id, language); };
  namespace p = msg::page;
  return TGalleryWords{
      .Lang = LanguageCode(language),
      .Previous = word(p::Previous),
      .Next = word(p::Next),
      .Close = word(p::Close),
      .Original = word(p::Original),
      .Viewer = word(p::Viewer),
      .Loading = word(p::Loading),
      .Missing = word(p::Missing),
      .Slideshow = word(p::Slideshow),
      .FullScreen = word(p::FullScreen),
      .Information = word(p::Information),
      .Facts = {word(p::FactCamera), word(p::FactLens), word(p::FactFocalLength), word(p::FactAperture),
                word(p::FactExposure), word(p::FactIso)},
      .NoFacts = word(p::NoFacts),
      .Live = word(p::Live),
      .PlayMotion = word(p::PlayMotion),
  };
}

} // namespace

const TGalleryWords &GalleryWords(TLanguage language) {
  static const TGalleryWords japanese = WordsIn(lgJapanese), english = WordsIn(lgEnglish);
  return language == lgJapanese ? japanese : english;
}

std::string FillTemplate(std::string_view text,
                         const std::vector<std::pair<std::string_view, std::string>> &values,
                         const std::vector<std::string_view> &parts) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t open = text.find('{', i);
    out.append(text.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
    if (open == std::string_view::npos) break;
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(open));
      break;
    }
    const std::string_view name = text.substr(open + 1, close - open - 1);
    i = close + 1;
    if (!name.empty() && name.front() == '?') {
      // A part left out runs to its end mark; a part kept loses its marks.
      const std::string_view part = name.substr(1);
      const std::string endMark = "{/" + std::string(part) + "}";
      const size_t end = text.find(endMark, i);
      if (end == std::string_view::npos) continue;
      if (std::find(parts.begin(), parts.end(), part) == parts.end()) i = end + endMark.size();
      continue;
    }
    if (!name.empty() && name.front() == '/') continue;
    const auto value =
        std::find_if(values.begin(), values.end(), [name](const auto &v) { return v.first == name; });
    if (value != values.end())
      out += value->second;
    else
      out.append(text.substr(open, close + 1 - open)); // not a name of the template's: as it is
  }
  return out;
}

std::string ValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8CharLength(text, i);
    // A failed check replaces one byte and moves on by one, so the loop advances on every input
    // and the characters after a stray byte survive: "a", 0xFF, "b" gives "a", U+FFFD, "b".
    if (length > 0 && IsValidUtf8(text.substr(i, length))) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// Must be applied once only: text that is already escaped is escaped again, "&lt;" becoming
// "&amp;lt;".
std::string HtmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : ValidUtf8(text)) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string UserMarkup(std::string_view markup) { return ValidUtf8(markup); }

std::string MarkupTitle(std::string_view markup) {
  const std::string text = ValidUtf8(markup);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A tag starts with a letter, "/", "!" or "?" after the "<", as an HTML parser reads it.
    const char after = i + 1 < text.size() ? text[i + 1] : '\0';
    const bool tag = text[i] == '<' && (std::isalpha((unsigned char)after) != 0 || after == '/' ||
                                        after == '!' || after == '?');
    if (!tag) {
      out += text[i] == '<' ? std::string("&lt;") : std::string(1, text[i]);
      continue;
    }
    const size_t end = text.find('>', i);
    if (end == std::string::npos) break; // an unfinished tag runs to the end
    // The loop's own step then passes the ">": for "<b>Trip" the tag ends at index 2 and copying
    // starts at 3.
    i = end;
  }
  return out;
}

std::string JsString(std::string_view text) {
  static const char *const kHex = "0123456789abcdef";
  const std::string valid = ValidUtf8(text);
  std::string out = "\"";
  for (size_t i = 0; i < valid.size(); ++i) {
    const unsigned char c = valid[i];
    // U+2028 and U+2029 (E2 80 A8/A9) end a line in older script engines.
    if (c == 0xE2 && i + 2 < valid.size() && (unsigned char)valid[i + 1] == 0x80 &&
        ((unsigned char)valid[i + 2] == 0xA8 || (unsigned char)valid[i + 2] == 0xA9)) {
      out += (unsigned char)valid[i + 2] == 0xA8 ? "\\u2028" : "\\u2029";
      // With the loop's step this passes all three bytes of the separator.
      i += 2;
    } else if (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string UrlComponent(std::string_view name) {
  static const char *const kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    // The 0x80 limit keeps out bytes that isalnum may take for letters in some locales; "é" has to
    // become %C3%A9.
    if (std::isalnum(c) != 0 && c < 0x80) {
      out += char(c);
    } else if (std::string_view("-_.!~*'()").find(char(c)) != std::string_view::npos) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string GalleryUrl(std::string_view folder, std::string_view name) {
  std::string out;
  // Splits at "/" so that the separators stay unencoded: "a b/c" with "d.jpg" gives
  // "a%20b/c/d.jpg". A "/" at the folder's end adds no empty segment.
  for (size_t from = 0; from < folder.size();) {
    size_t to = folder.find('/', from);
    if (to == std::string_view::npos) to = folder.size();
    out += UrlComponent(folder.substr(from, to - from)) + "/";
    from = to + 1;
  }
  return out + UrlComponent(name);
}

std::string CaptionLine(std::string_view caption) {
  // The first byte past the line's characters.
  size_t end = 0;
  for (size_t characters = 0; end < caption.size(); ++end)
    if ((caption[end] & 0xC0) != 0x80 && characters++ == CaptionLineCharacters) break;
  if (end >= caption.size()) return std::string(caption);
  const size_t space = caption.rfind(' ', end);
  std::string line(caption.substr(0, space != std::string_view::npos && space >= end / 2 ? space : end));
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line + "\xE2\x80\xA6"; // U+2026 HORIZONTAL ELLIPSIS
}

std::string ClipDurationText(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return {};
  // Capped far beyond any clip, so the conversion is defined.
  const long long total = std::max(1LL, std::llround(std::min(seconds, 1e12)));
  const auto twoDigits = [](long long n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  const long long hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
  if (hours == 0) return std::to_string(minutes) + ":" + twoDigits(rest);
  return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
}

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return out;
}

// The digit after the first occurrence of key, 0 when none.
int DigitAfter(const std::string &text, std::string_view key) {
  // The key must be in upper case, as the text comes from Upper. Accepting only 1 to 7 keeps the
  // result inside both size tables of CssOfMarkup.
  const size_t at = text.find(key);
  if (at == std::string::npos || at + key.size() >= text.size()) return 0;
  const char c = text[at + key.size()];
  return c >= '1' && c <= '7' ? c - '0' : 0;
}

} // namespace

std::string CssOfMarkup(std::string_view prefix, int minPixels) {
  const std::string markup = Upper(prefix);
  std::string css;
  if (markup.find("<I>") != std::string::npos) css += "font-style:italic;";
  if (markup.find("<TT>") != std::string::npos) css += "font-family:monospace;";
  if (markup.find("<U>") != std::string::npos) css += "text-decoration:underline;";
  // The sizes browsers give <FONT SIZE=1..7> and <H1..6> at a 16-pixel base.
  static const int kFontPixels[] = {0, 10, 13, 16, 18, 24, 32, 48};
  // The last entry repeats the size of level 6, since DigitAfter lets a 7 through.
  static const int kHeadingPixels[] = {0, 32, 24, 19, 16, 13, 11, 11};
  int pixels = 0;
  // A heading's size wins over a "SIZE=" in the same markup.
  if (const int h = DigitAfter(markup, "<H"); h != 0)
    pixels = kHeadingPixels[h];
  else if (const int n = DigitAfter(markup, "SIZE="); n != 0)
    pixels = kFontPixels[n];
  // With minPixels 12, "SIZE=1" gives 12px instead of 10px. Markup without a size gives no
  // declaration, so minPixels has no effect there.
  if (pixels != 0) css += "font-size:" + std::to_string(std::max(pixels, minPixels)) + "px;";
  return css;
}

} // namespace lorvane
