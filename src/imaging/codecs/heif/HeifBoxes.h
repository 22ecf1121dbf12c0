#pragma once
// A small reader of the ISO base media boxes of a HEIF file: the file type and the meta box
// with the items, their places, properties and references, read with seeks and small reads
// (never the whole file) and every length checked against its box, so that the decode can
// be bounded before libheif sees the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lorvane {

// The bytes of a HEIF input: a file read at offsets (positional reads, so any thread may
// read at the same time), or the caller's bytes.
class THeifBytes {
public:
  THeifBytes() = default;
  static THeifBytes OfFile(FILE *file);
  static THeifBytes OfMemory(const uint8_t *data, size_t size);
  uint64_t Size() const { return FSize; }
  // Exactly size bytes from offset; false past the end or when the system fails the read.
  bool Read(uint64_t offset, void *out, size_t size) const;

private:
  int FFd = -1;
  const uint8_t *FData = nullptr;
  uint64_t FSize = 0;
};

constexpr uint32_t FourCc(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
         uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}
std::string FourCcText(uint32_t code);

// The largest meta box read. A phone's photo has one of 10 to 100 KiB (a grid of 48 tiles,
// a thumbnail, the EXIF item's entry, an ICC profile of a few KiB in its colr property);
// libheif keeps every box of it as an object, about twenty times the box's bytes, so this
// also bounds what libheif's parse of it takes.
inline constexpr uint64_t MaxMetaBytes = uint64_t(4) << 20;
// More top-level boxes than this are not a picture file (libheif keeps an object for each).
inline constexpr uint32_t MaxTopLevelBoxes = 1024;

struct THeifExtent {
  uint64_t Offset = 0; // in the file, or in the idat box for Construction 1
  uint64_t Length = 0;
};

struct THeifItem {
  uint32_t Id = 0;
  uint32_t Type = 0; // hvc1, av01, grid, iovl, iden, Exif, mime, ...
  bool Hidden = false;
  bool Xmp = false;         // a mime item of an XMP packet, not content-encoded
  bool Located = false;     // has an iloc entry
  uint8_t Construction = 0; // 0: in the file, 1: in the idat box
  std::vector<THeifExtent> Extents;
  uint64_t Bytes = 0;               // the extents' lengths together
  std::vector<uint16_t> Properties; // indices into THeifFile::Properties, in association order
};

struct THeifProperty {
  uint32_t Type = 0;
  size_t Offset = 0; // the payload, in THeifFile::Meta
  size_t Size = 0;
};

struct THeifReference {
  uint32_t Type = 0; // dimg, auxl, thmb, cdsc, ...
  uint32_t From = 0;
  std::vector<uint32_t> To;
};

struct THeifFile {
  uint32_t MajorBrand = 0;
  std::vector<uint32_t> CompatibleBrands;
  bool HasMovie = false; // a moov box: an image sequence's track
  bool HasMeta = false;
  std::vector<uint8_t> Meta; // the meta box's payload
  uint32_t Handler = 0;
  uint32_t Primary = 0;
  bool HasPrimary = false;
  std::vector<THeifItem> Items;
  std::vector<THeifProperty> Properties;
  std::vector<THeifReference> References;
  size_t IdatOffset = 0; // the idat box's payload, in Meta
  size_t IdatSize = 0;
  bool HasIdat = false;

  const THeifItem *Item(uint32_t id) const;
  bool HasBrand(uint32_t brand) const;
  // The first property of the type associated with the item; null for none.
  const THeifProperty *PropertyOf(const THeifItem &item, uint32_t type) const;
  const uint8_t *Payload(const THeifProperty &property) const { return Meta.data() + property.Offset; }
  // The items the item refers to with references of the type, in order.
  std::vector<uint32_t> ReferencesFrom(uint32_t id, uint32_t type) const;
};

// Reads the file type and the meta box (no larger than MaxMetaBytes). False when the boxes
// are malformed, with word saying how ("meta box of 9000000 bytes").
bool ReadHeifBoxes(const THeifBytes &bytes, THeifFile &file, std::string &word);

// The item's data, at most max bytes of it; false when it is larger, lies outside the file
// or the idat box, or cannot be read.
bool ReadItemData(const THeifBytes &bytes, const THeifFile &file, const THeifItem &item, uint64_t max,
                  std::vector<uint8_t> &data);
// size bytes of the item's data from offset within it, across its extents.
bool ReadItemBytes(const THeifBytes &bytes, const THeifFile &file, const THeifItem &item, uint64_t offset,
                   void *out, size_t size);

} // namespace lorvane
