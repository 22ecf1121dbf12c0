#include "MotionPhoto.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "SourceFile.h"

namespace lorvane {

namespace {

constexpr char XmpSignature[] = "http://ns.adobe.com/xap/1.0/"; // and its NUL

// The XMP packet of a JPEG's APP1 segment among the bytes, else empty.
std::string_view JpegXmp(std::string_view bytes) {
  size_t at = 2;
  while (at + 4 <= bytes.size() && uint8_t(bytes[at]) == 0xFF) {
    const uint8_t marker = uint8_t(bytes[at + 1]);
    if (marker == 0xFF) { // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break; // the picture's data: no more metadata
    const size_t length = (size_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
    if (length < 2) break;
    const std::string_view segment = bytes.substr(at + 4, length - 2);
    if (marker == 0xE1 && segment.size() > sizeof XmpSignature &&
        std::memcmp(segment.data(), XmpSignature, sizeof XmpSignature) == 0)
      return segment.substr(sizeof XmpSignature);
    at += 2 + length;
  }
  return {};
}

// The "<x:xmpmeta" packet among the bytes, up to its end or theirs; empty when none.
std::string_view XmpPacket(std::string_view bytes) {
  const size_t start = bytes.find("<x:xmpmeta");
  if (start == std::string_view::npos) return {};
  const std::string_view packet = bytes.substr(start);
  const size_t end = packet.find("</x:xmpmeta>");
  return end == std::string_view::npos ? packet : packet.substr(0, end);
}

std::string_view LocalName(std::string_view name) {
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct TXmpAttribute {
  std::string_view Name; // the local name, without its prefix
  std::string_view Value;
};

struct TXmpTag {
  std::string_view Name; // local name
  std::vector<TXmpAttribute> Attributes;
  std::string_view Text; // what follows the tag up to the next "<"
};

// The XMP's start tags with their attributes and the text after each: enough for the
// properties RDF writes as attributes (Camera:MotionPhoto="1") or as simple elements
// (<Camera:MotionPhoto>1</Camera:MotionPhoto>). Entities are not decoded: the values read
// here are numbers and names.
std::vector<TXmpTag> XmpTags(std::string_view xmp) {
  std::vector<TXmpTag> tags;
  for (size_t at = xmp.find('<'); at != std::string_view::npos; at = xmp.find('<', at)) {
    ++at;
    if (at >= xmp.size() || xmp[at] == '/' || xmp[at] == '?' || xmp[at] == '!') continue;
    size_t end = at;
    while (end < xmp.size() && !IsSpace(xmp[end]) && xmp[end] != '>' && xmp[end] != '/')
      ++end;
    TXmpTag tag;
    tag.Name = LocalName(xmp.substr(at, end - at));
    // Attributes up to the tag's end.
    for (at = end; at < xmp.size() && xmp[at] != '>';) {
      if (IsSpace(xmp[at]) || xmp[at] == '/') {
        ++at;
        continue;
      }
      const size_t equals = xmp.find('=', at);
      if (equals == std::string_view::npos) return tags;
      std::string_view name = xmp.substr(at, equals - at);
      while (!name.empty() && IsSpace(name.back()))
        name.remove_suffix(1);
      size_t quote = equals + 1;
      while (quote < xmp.size() && IsSpace(xmp[quote]))
        ++quote;
      if (quote >= xmp.size() || (xmp[quote] != '"' && xmp[quote] != '\'')) return tags;
      const size_t close = xmp.find(xmp[quote], quote + 1);
      if (close == std::string_view::npos) return tags;
      tag.Attributes.push_back({LocalName(name), xmp.substr(quote + 1, close - quote - 1)});
      at = close + 1;
    }
    if (at < xmp.size()) {
      const size_t next = xmp.find('<', at + 1);
      tag.Text = xmp.substr(at + 1, (next == std::string_view::npos ? xmp.size() : next) - at - 1);
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

// The property's value, written as an attribute of any tag or as a simple element.
std::string_view Property(const std::vector<TXmpTag> &tags, std::string_view name) {
  for (const TXmpTag &tag : tags) {
    if (tag.Name == name) return tag.Text;
    for (const TXmpAttribute &attribute : tag.Attributes)
      if (attribute.Name == name) return attribute.Value;
  }
  return {};
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// A decimal count of bytes; false for anything else (signs, spaces inside, too many digits).
bool ReadCount(std::string_view text, uint64_t &value) {
  text = Trimmed(text);
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  return true;
}

// Where the clip starts and how long it is, from the XMP and the file's size.
bool ClipRange(std::string_view xmp, uint64_t fileSize, uint64_t &offset, uint64_t &length) {
  const std::vector<TXmpTag> tags = XmpTags(xmp);
  if (Trimmed(Property(tags, "MotionPhoto")) != "1" && Trimmed(Property(tags, "MicroVideo")) != "1")
    return false;
  // The container directory: the primary still first, then the items appended after it in
  // order, each followed by its padding; the last ends at the file's end.
  std::vector<const TXmpTag *> items;
  for (const TXmpTag &tag : tags)
    if (tag.Name == "Item") items.push_back(&tag);
  for (size_t i = items.size(); i-- > 1;) {
    uint64_t itemLength = 0, padding = 0;
    std::string_view semantic;
    bool lengthRead = false;
    for (const TXmpAttribute &attribute : items[i]->Attributes) {
      if (attribute.Name == "Length") lengthRead = ReadCount(attribute.Value, itemLength);
      if (attribute.Name == "Padding" && !ReadCount(attribute.Value, padding)) return false;
      if (attribute.Name == "Semantic") semantic = attribute.Value;
    }
    if (!lengthRead || padding > fileSize || itemLength > fileSize - padding) return false;
    fileSize -= padding + itemLength;
    if (semantic == "MotionPhoto") {
      offset = fileSize;
      length = itemLength;
      return true;
    }
  }
  uint64_t fromEnd = 0;
  if (!ReadCount(Property(tags, "MicroVideoOffset"), fromEnd) || fromEnd > fileSize) return false;
  offset = fileSize - fromEnd;
  length = fromEnd;
  return true;
}

} // namespace

bool FindEmbeddedClip(const std::string &path, TClipInput &clip) {
  FILE *const file = OpenSourceFile(path);
  if (!file) return false;
  struct stat st;
  // One buffer a thread, kept between calls: a fresh zeroed one for every photo of a large
  // album cost a page fault on each of its pages, which dominated re-making an unchanged tree.
  thread_local std::string head;
  if (head.size() < MotionPhotoXmpBytes) head.resize(MotionPhotoXmpBytes);
  uint64_t fileSize = 0;
  size_t read = 0;
  if (::fstat(::fileno(file), &st) == 0) {
    fileSize = uint64_t(st.st_size);
    read = std::fread(head.data(), 1, MotionPhotoXmpBytes, file);
  }
  const std::string_view bytes(head.data(), read);
  std::string_view xmp;
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8) xmp = JpegXmp(bytes);
  if (xmp.empty()) xmp = XmpPacket(bytes);
  uint64_t offset = 0, length = 0;
  char box[8] = {};
  const bool found = !xmp.empty() && ClipRange(xmp, fileSize, offset, length) && length >= sizeof box &&
                     ::pread(::fileno(file), box, sizeof box, off_t(offset)) == ssize_t(sizeof box) &&
                     std::memcmp(box + 4, "ftyp", 4) == 0;
  std::fclose(file);
  if (found) clip = TClipInput::Range(path, offset, length);
  return found;
}

} // namespace lorvane
