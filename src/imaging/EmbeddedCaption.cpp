#include "EmbeddedCaption.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <strings.h>

#include "ExifOrientation.h"

namespace lorvane {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Collects the characters of a caption as CaptionText describes it.
class TCaptionBuilder {
public:
  void Add(char32_t c) {
    if (FFull) return;
    if (IsSpace(c)) {
      FSpace = !FText.empty();
      return;
    }
    if (IsInvisible(c)) return;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) c = Replacement;
    char bytes[4];
    const size_t length = Encode(c, bytes);
    if (FText.size() + (FSpace ? 1 : 0) + length > MaxCaptionBytes) {
      FFull = true;
      return;
    }
    if (FSpace) FText += ' ';
    FSpace = false;
    FText.append(bytes, length);
  }
  std::string Take() {
    if (FFull) FText += "\xE2\x80\xA6"; // U+2026 HORIZONTAL ELLIPSIS
    return std::move(FText);
  }

private:
  // Control characters count as white space: a caption is one line, and nothing in it moves
  // the text or rings a bell.
  static bool IsSpace(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x205F;
  }
  // Format controls that would reorder the page's text around the caption, or show nothing.
  static bool IsInvisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200C) || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
  }
  static size_t Encode(char32_t c, char *out) {
    if (c < 0x80) {
      out[0] = char(c);
      return 1;
    }
    if (c < 0x800) {
      out[0] = char(0xC0 | c >> 6);
      out[1] = char(0x80 | (c & 0x3F));
      return 2;
    }
    if (c < 0x10000) {
      out[0] = char(0xE0 | c >> 12);
      out[1] = char(0x80 | (c >> 6 & 0x3F));
      out[2] = char(0x80 | (c & 0x3F));
      return 3;
    }
    out[0] = char(0xF0 | c >> 18);
    out[1] = char(0x80 | (c >> 12 & 0x3F));
    out[2] = char(0x80 | (c >> 6 & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
  }

  std::string FText;
  bool FSpace = false;
  bool FFull = false;
};

// The character of UTF-8 at text[at], moving at past it: U+FFFD and one byte for a byte that
// starts no shortest form of a character (an overlong form, a surrogate, a cut sequence).
char32_t NextUtf8(std::string_view text, size_t &at) {
  const unsigned char lead = text[at++];
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 && lead <= 0xF4   ? 3
                   : lead >= 0xE0                 ? 2
                   : lead >= 0xC2 && lead <= 0xDF ? 1
                                                  : -1;
  if (more < 0 || lead > 0xF4 || at + size_t(more) > text.size()) return Replacement;
  char32_t c = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    const unsigned char next = text[at + size_t(i)];
    if ((next & 0xC0) != 0x80) return Replacement;
    c = c << 6 | (next & 0x3F);
  }
  static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
  if (c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Replacement;
  at += size_t(more);
  return c;
}

void AddUtf8(TCaptionBuilder &builder, std::string_view text) {
  for (size_t at = 0; at < text.size();)
    builder.Add(NextUtf8(text, at));
}

std::string Latin1Caption(std::string_view text) {
  TCaptionBuilder builder;
  for (const unsigned char c : text)
    builder.Add(c);
  return builder.Take();
}

// UTF-16LE up to its first NUL; a surrogate without its partner as U+FFFD.
std::string Utf16Caption(std::string_view bytes) {
  TCaptionBuilder builder;
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t c = char32_t((unsigned char)bytes[at]) | char32_t((unsigned char)bytes[at + 1]) << 8;
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size()) {
      const char32_t low = char32_t((unsigned char)bytes[at + 2]) | char32_t((unsigned char)bytes[at + 3])
                                                                        << 8;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    builder.Add(c);
  }
  return builder.Take();
}

std::string_view Text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

// --- XMP ---------------------------------------------------------------------------------

constexpr std::string_view DublinCore = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view Rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

bool IsNameEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

// The prefix the packet binds to the namespace (xmlns:dc="http://purl.org/dc/elements/1.1/"),
// or the usual one when it binds none.
std::string PrefixOf(std::string_view xml, std::string_view uri, std::string_view usual) {
  for (size_t at = xml.find("xmlns:"); at != std::string_view::npos; at = xml.find("xmlns:", at + 1)) {
    // The "=" is looked for a short way ahead only, so that a packet of nothing but "xmlns:"
    // is still read in one pass.
    const size_t name = at + 6, equals = xml.substr(name, 65).find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view prefix = xml.substr(name, equals);
    size_t quote = name + equals + 1;
    while (quote < xml.size() && (xml[quote] == ' ' || xml[quote] == '\t'))
      ++quote;
    if (quote >= xml.size() || (xml[quote] != '"' && xml[quote] != '\'')) continue;
    if (xml.compare(quote + 1, uri.size(), uri) != 0 || quote + 1 + uri.size() >= xml.size() ||
        xml[quote + 1 + uri.size()] != xml[quote])
      continue;
    while (!prefix.empty() && (prefix.back() == ' ' || prefix.back() == '\t'))
      prefix.remove_suffix(1);
    return std::string(prefix);
  }
  return std::string(usual);
}

// The end of the start tag that begins at xml[at] ("<"), past its ">": quoted attribute
// values may hold ">". npos when the tag is cut.
size_t TagEnd(std::string_view xml, size_t at) {
  char quote = 0;
  for (size_t i = at + 1; i < xml.size(); ++i) {
    const char c = xml[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The first element of the name at or after from: its start tag and its content (empty for
// an empty element). False when there is none, or it is cut.
struct TElement {
  std::string_view Tag;
  std::string_view Content;
  size_t End = 0; // past its end tag
};
bool FindElement(std::string_view xml, const std::string &name, size_t from, TElement &element) {
  const std::string open = "<" + name, close = "</" + name;
  for (size_t at = xml.find(open, from); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    if (at + open.size() >= xml.size() || !IsNameEnd(xml[at + open.size()])) continue;
    const size_t tagEnd = TagEnd(xml, at);
    if (tagEnd == std::string_view::npos) return false;
    element.Tag = xml.substr(at, tagEnd - at);
    if (xml[tagEnd - 2] == '/') {
      element.Content = {};
      element.End = tagEnd;
      return true;
    }
    const size_t end = xml.find(close, tagEnd);
    if (end == std::string_view::npos) return false;
    element.Content = xml.substr(tagEnd, end - tagEnd);
    const size_t closeEnd = xml.find('>', end);
    element.End = closeEnd == std::string_view::npos ? xml.size() : closeEnd + 1;
    return true;
  }
  return false;
}

// The value of the attribute in a start tag; empty when it has none.
std::string_view AttributeOf(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsNameEnd(tag[at - 1])) continue;
    size_t i = at + name.size();
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t'))
      ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t'))
      ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return {};
    return tag.substr(i + 1, end - i - 1);
  }
  return {};
}

// A character reference or one of XML's five entities after the "&" at text[at]; false (and
// the "&" taken as itself) for anything else.
bool AddReference(TCaptionBuilder &builder, std::string_view text, size_t &at) {
  // The longest reference has a few digits; looking further would read a packet of "&" over
  // and over.
  const size_t semicolon = text.substr(at, 13).find(';');
  if (semicolon == std::string_view::npos) return false;
  const std::string_view name = text.substr(at + 1, semicolon - 1);
  char32_t c = 0;
  if (name == "lt")
    c = '<';
  else if (name == "gt")
    c = '>';
  else if (name == "amp")
    c = '&';
  else if (name == "quot")
    c = '"';
  else if (name == "apos")
    c = '\'';
  else if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    for (const char d : digits) {
      const int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
      if (v < 0) return false;
      c = std::min<char32_t>(c * (hex ? 16 : 10) + char32_t(v), 0x110000);
    }
  } else {
    return false;
  }
  builder.Add(c);
  at += semicolon + 1;
  return true;
}

// The text of an element's content: references resolved, CDATA as written, any markup
// inside left out.
std::string XmlText(std::string_view content) {
  TCaptionBuilder builder;
  for (size_t at = 0; at < content.size();) {
    const char c = content[at];
    if (c == '<') {
      if (content.compare(at, 9, "<![CDATA[") == 0) {
        const size_t end = content.find("]]>", at + 9);
        AddUtf8(builder,
                content.substr(at + 9, (end == std::string_view::npos ? content.size() : end) - at - 9));
        at = end == std::string_view::npos ? content.size() : end + 3;
      } else {
        const size_t end = TagEnd(content, at);
        at = end == std::string_view::npos ? content.size() : end;
      }
    } else if (c != '&' || !AddReference(builder, content, at)) {
      builder.Add(NextUtf8(content, at));
    }
  }
  return builder.Take();
}

// A language alternative's text: the x-default item, else the first; the property's own text
// when it is written without rdf:Alt.
std::string LanguageAlternative(std::string_view xml, const std::string &property, const std::string &rdf) {
  TElement element;
  if (!FindElement(xml, property, 0, element)) return {};
  const std::string item = rdf + ":li";
  std::string first;
  TElement li;
  bool any = false;
  for (size_t from = 0; FindElement(element.Content, item, from, li); from = li.End) {
    any = true;
    std::string text = XmlText(li.Content);
    if (AttributeOf(li.Tag, "xml:lang") == "x-default" && !text.empty()) return text;
    if (first.empty()) first = std::move(text);
  }
  return any ? first : XmlText(element.Content);
}

// --- IPTC ---------------------------------------------------------------------------------

uint32_t BigEndian(const uint8_t *p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value = value << 8 | p[i];
  return value;
}

// What EXIF writers put into ImageDescription by themselves.
constexpr std::array<std::string_view, 10> CameraDescriptions = {"OLYMPUS DIGITAL CAMERA",
                                                                 "SONY DSC",
                                                                 "DIGITAL CAMERA",
                                                                 "MINOLTA DIGITAL CAMERA",
                                                                 "KONICA MINOLTA DIGITAL CAMERA",
                                                                 "KODAK Digital Still Camera",
                                                                 "SAMSUNG DIGITAL CAMERA",
                                                                 "Exif_JPEG_PICTURE",
                                                                 "Default",
                                                                 "DCIM\\100MEDIA"};

bool IsCameraDescription(const std::string &text) {
  return std::any_of(CameraDescriptions.begin(), CameraDescriptions.end(), [&text](std::string_view camera) {
    return text.size() == camera.size() && strncasecmp(text.data(), camera.data(), camera.size()) == 0;
  });
}

} // namespace

std::string CaptionText(std::string_view utf8) {
  TCaptionBuilder builder;
  AddUtf8(builder, utf8);
  return builder.Take();
}

std::string XmpCaption(std::span<const uint8_t> xmp) {
  if (xmp.empty() || xmp.size() > MaxKeptXmpBytes) return {};
  const std::string_view xml = Text(xmp);
  const std::string dc = PrefixOf(xml, DublinCore, "dc"), rdf = PrefixOf(xml, Rdf, "rdf");
  std::string caption = LanguageAlternative(xml, dc + ":title", rdf);
  return caption.empty() ? LanguageAlternative(xml, dc + ":description", rdf) : caption;
}

std::string IptcCaption(std::span<const uint8_t> iptc) {
  const uint8_t *d = iptc.data();
  const size_t size = iptc.size();
  bool utf8 = false;
  std::string_view name, caption;
  for (size_t at = 0; at + 5 <= size && d[at] == 0x1C;) {
    const unsigned record = d[at + 1], dataset = d[at + 2];
    uint32_t length = BigEndian(d + at + 3, 2);
    at += 5;
    // An extended dataset's length field gives how many bytes its length takes.
    if (length & 0x8000) {
      const int bytes = int(length & 0x7FFF);
      if (bytes == 0 || bytes > 4 || size - at < size_t(bytes)) break;
      length = BigEndian(d + at, bytes);
      at += size_t(bytes);
    }
    // A dataset cut short ends the record; what came before it stands.
    if (length > size - at) break;
    const std::string_view value(reinterpret_cast<const char *>(d + at), length);
    if (record == 1 && dataset == 90) utf8 = value == "\x1B%G";
    if (record == 2 && dataset == 5 && name.empty()) name = value;
    if (record == 2 && dataset == 120 && caption.empty()) caption = value;
    at += length;
  }
  for (const std::string_view text : {name, caption}) {
    std::string out = utf8 ? CaptionText(text) : Latin1Caption(text);
    if (!out.empty()) return out;
  }
  return {};
}

std::string PhotoshopCaption(std::span<const uint8_t> resources) {
  const uint8_t *d = resources.data();
  const size_t size = resources.size();
  // Each resource: "8BIM", its number, its name as a Pascal string padded to an even length,
  // the data's length and the data, padded to an even length.
  for (size_t at = 0; size - at >= 12 && std::memcmp(d + at, "8BIM", 4) == 0;) {
    const uint32_t id = BigEndian(d + at + 4, 2);
    const size_t name = (1 + size_t(d[at + 6]) + 1) & ~size_t(1);
    at += 6;
    if (size - at < name + 4) break;
    at += name;
    const uint32_t length = BigEndian(d + at, 4);
    at += 4;
    if (length > size - at) break;
    if (id == 0x0404) return IptcCaption(resources.subspan(at, length));
    at += length;
    if (length & 1) {
      if (at == size) break;
      ++at;
    }
  }
  return {};
}

std::string ExifCaption(std::span<const uint8_t> exif) {
  if (exif.empty()) return {};
  const TExifCaptionTags tags = ExifCaptionTags(exif.data(), exif.size());
  if (std::string text = CaptionText(tags.Description); !text.empty() && !IsCameraDescription(text))
    return text;
  for (const std::string *xp : {&tags.XpTitle, &tags.XpComment})
    if (std::string text = Utf16Caption(*xp); !text.empty()) return text;
  return {};
}

std::string EmbeddedCaption(const TCaptionSources &sources) {
  if (std::string caption = XmpCaption(sources.Xmp); !caption.empty()) return caption;
  if (std::string caption = PhotoshopCaption(sources.Photoshop); !caption.empty()) return caption;
  return ExifCaption(sources.Exif);
}

} // namespace lorvane
