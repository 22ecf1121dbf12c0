#include "AlbumSettings.h"

#include <cstdio>
#include <strings.h>

namespace lorvane {

std::string ColorToHex(int32_t value) {
  // Colour-reference layout: red in the low byte, then green, then blue; the top byte is not colour.
  auto bits = static_cast<uint32_t>(value);
  // Exactly seven characters and the closing null: 0x00FF8040 gives "#4080FF".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", bits & 0xFFu, (bits >> 8) & 0xFFu, (bits >> 16) & 0xFFu);
  return text;
}

bool IsColorHex(std::string_view text) {
  // The length test comes first, so empty text is never indexed.
  if (text.size() != 7 || text[0] != '#') return false;
  for (const char c : text.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Returns a reference into `s`, so assigning to it changes the settings; it must not outlive them.
TPageColor &ColorField(TAlbumSettings &s, TColorSlot slot) {
  switch (slot) {
  case csBack:
    return s.BackColor;
  case csText:
    return s.TextColor;
  case csComment:
    return s.CommentColor;
  case csTable:
    return s.TableColor;
  case csTableBk:
    return s.TableBkColor;
  case csInfo:
    return s.InfoColor;
  case csPerson:
    return s.PersonColor;
  }
  return s.BackColor;
}

const char *ColorValueKey(TColorSlot slot) {
  switch (slot) {
  case csBack:
    return "Back";
  case csText:
    return "Text";
  case csComment:
    return "Comment";
  case csTable:
    return "Table";
  case csTableBk:
    return "TableBk";
  case csInfo:
    return "Info";
  case csPerson:
    return "Person";
  }
  return "Back";
}

const char *ColorHexKey(TColorSlot slot) {
  switch (slot) {
  case csBack:
    return "BackRGB";
  case csText:
    return "TextRGB";
  case csComment:
    return "CommentRGB";
  case csTable:
    return "TableRGB";
  case csTableBk:
    return "TableBkRGB";
  case csInfo:
    return "InfoRGB";
  case csPerson:
    return "PersonRGB";
  }
  return "BackRGB";
}

const char *GalleryImageFormatWord(TGalleryImageFormat format) {
  switch (format) {
  case gfJpeg:
    return "jpeg";
  case gfAvif:
    return "avif";
  case gfWebp:
    break;
  }
  return "webp";
}

const char *ItemOrderName(TItemOrder order) { return order == ioDate ? "date" : "name"; }

bool ItemOrderNamed(std::string_view text, TItemOrder &order) {
  for (const TItemOrder each : {ioName, ioDate}) {
    const std::string_view name = ItemOrderName(each);
    if (text.size() == name.size() && strncasecmp(text.data(), name.data(), name.size()) == 0) {
      order = each;
      return true;
    }
  }
  return false;
}

const char *StyleSection(TStyledLine line) {
  switch (line) {
  case slTitle:
    return "FontTitle";
  case slComment:
    return "FontComment";
  case slInfo:
    return "FontInfo";
  case slMaintainer:
    return "FontMain";
  }
  // Reached only by a value outside the cases above; callers still get a usable name, not null.
  return "FontTitle";
}

} // namespace lorvane
