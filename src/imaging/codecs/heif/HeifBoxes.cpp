#include "HeifBoxes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace lorvane {

THeifBytes THeifBytes::OfFile(FILE *file) {
  THeifBytes bytes;
  struct stat st;
  const int fd = file ? ::fileno(file) : -1;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
    bytes.FFd = fd;
    bytes.FSize = uint64_t(st.st_size);
  }
  return bytes;
}

THeifBytes THeifBytes::OfMemory(const uint8_t *data, size_t size) {
  THeifBytes bytes;
  if (data) {
    bytes.FData = data;
    bytes.FSize = size;
  }
  return bytes;
}

bool THeifBytes::Read(uint64_t offset, void *out, size_t size) const {
  if (offset > FSize || size > FSize - offset) return false;
  if (FData) {
    if (size) std::memcpy(out, FData + offset, size);
    return true;
  }
  auto *to = static_cast<uint8_t *>(out);
  while (size > 0) {
    const ssize_t got = ::pread(FFd, to, size, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += uint64_t(got);
    size -= size_t(got);
  }
  return true;
}

std::string FourCcText(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((code >> shift) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

const THeifItem *THeifFile::Item(uint32_t id) const {
  const auto at = std::lower_bound(Items.begin(), Items.end(), id,
                                   [](const THeifItem &item, uint32_t key) { return item.Id < key; });
  return at != Items.end() && at->Id == id ? &*at : nullptr;
}

bool THeifFile::HasBrand(uint32_t brand) const {
  return MajorBrand == brand ||
         std::find(CompatibleBrands.begin(), CompatibleBrands.end(), brand) != CompatibleBrands.end();
}

const THeifProperty *THeifFile::PropertyOf(const THeifItem &item, uint32_t type) const {
  for (const uint16_t index : item.Properties)
    if (Properties[index].Type == type) return &Properties[index];
  return nullptr;
}

std::vector<uint32_t> THeifFile::ReferencesFrom(uint32_t id, uint32_t type) const {
  std::vector<uint32_t> to;
  for (const THeifReference &reference : References)
    if (reference.From == id && reference.Type == type)
      to.insert(to.end(), reference.To.begin(), reference.To.end());
  return to;
}

namespace {

// Big-endian fields of one box's payload; a read past its end gives zeros and clears Ok.
class TCursor {
public:
  TCursor(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
  uint64_t U(int bytes) {
    if (size_t(bytes) > Left()) {
      Ok = false;
      FAt = FSize;
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value = value << 8 | FData[FAt++];
    return value;
  }
  // A NUL-ended string; the rest of the payload when no NUL ends it.
  std::string Text() {
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(FData + FAt, 0, Left()));
    const size_t length = end ? size_t(end - (FData + FAt)) : Left();
    std::string text(reinterpret_cast<const char *>(FData + FAt), length);
    FAt += end ? length + 1 : length;
    return text;
  }
  size_t Left() const { return FSize - FAt; }
  size_t At() const { return FAt; }
  bool Ok = true;

private:
  const uint8_t *FData;
  size_t FSize;
  size_t FAt = 0;
};

// One box inside a payload: its type and its own payload, relative to the payload given.
struct TBox {
  uint32_t Type = 0;
  size_t Offset = 0;
  size_t Size = 0;
};

// The boxes of a payload in order; false when one does not fit its parent.
bool ChildBoxes(const uint8_t *data, size_t size, std::vector<TBox> &boxes, std::string &word) {
  size_t at = 0;
  while (at < size) {
    if (size - at < 8) {
      word = "box header cut short";
      return false;
    }
    TCursor cursor(data + at, size - at);
    uint64_t length = cursor.U(4);
    const uint32_t type = uint32_t(cursor.U(4));
    size_t header = 8;
    if (length == 1) {
      length = cursor.U(8);
      header = 16;
    } else if (length == 0) {
      length = size - at;
    }
    if (!cursor.Ok || length < header || length > size - at) {
      word = "box '" + FourCcText(type) + "' larger than its parent";
      return false;
    }
    boxes.push_back({type, at + header, size_t(length) - header});
    at += size_t(length);
  }
  return true;
}

bool ReadFtyp(const uint8_t *data, size_t size, THeifFile &file) {
  if (size < 8) return false;
  TCursor cursor(data, size);
  file.MajorBrand = uint32_t(cursor.U(4));
  cursor.U(4);
  while (cursor.Left() >= 4)
    file.CompatibleBrands.push_back(uint32_t(cursor.U(4)));
  return true;
}

bool ReadInfe(const uint8_t *data, size_t size, std::vector<THeifItem> &items) {
  TCursor cursor(data, size);
  const int version = int(cursor.U(1));
  const uint32_t flags = uint32_t(cursor.U(3));
  THeifItem item;
  item.Hidden = (flags & 1) != 0;
  if (version < 2) {
    item.Id = uint32_t(cursor.U(2)); // no item type: an item libheif does not take as an image
  } else {
    item.Id = uint32_t(cursor.U(version == 2 ? 2 : 4));
    cursor.U(2); // protection index
    item.Type = uint32_t(cursor.U(4));
    if (item.Type == FourCc("mime") && cursor.Ok) {
      cursor.Text(); // the item's name
      // Its content type and, when one is given, its encoding.
      item.Xmp = cursor.Text() == "application/rdf+xml" && (cursor.Left() == 0 || cursor.Text().empty());
    }
  }
  if (!cursor.Ok) return false;
  items.push_back(item);
  return true;
}

bool ReadIinf(const uint8_t *data, size_t size, std::vector<THeifItem> &items, std::string &word) {
  TCursor cursor(data, size);
  const int version = int(cursor.U(1));
  cursor.U(3);
  cursor.U(version == 0 ? 2 : 4); // the count; the boxes that follow are what counts
  if (!cursor.Ok) return false;
  std::vector<TBox> boxes;
  if (!ChildBoxes(data + cursor.At(), cursor.Left(), boxes, word)) return false;
  for (const TBox &box : boxes)
    if (box.Type == FourCc("infe") && !ReadInfe(data + cursor.At() + box.Offset, box.Size, items)) {
      word = "item information cut short";
      return false;
    }
  return true;
}

struct TLocation {
  uint32_t Id = 0;
  uint8_t Construction = 0;
  uint16_t DataReference = 0;
  std::vector<THeifExtent> Extents;
};

bool ReadIloc(const uint8_t *data, size_t size, uint64_t fileSize, std::vector<TLocation> &locations,
              std::string &word) {
  TCursor cursor(data, size);
  const int version = int(cursor.U(1));
  cursor.U(3);
  const int sizes = int(cursor.U(2));
  const int offsetSize = sizes >> 12, lengthSize = (sizes >> 8) & 15, baseSize = (sizes >> 4) & 15;
  const int indexSize = version >= 1 ? sizes & 15 : 0;
  for (const int s : {offsetSize, lengthSize, baseSize, indexSize})
    if (s != 0 && s != 4 && s != 8) {
      word = "item location with fields of " + std::to_string(s) + " bytes";
      return false;
    }
  const uint64_t count = cursor.U(version < 2 ? 2 : 4);
  for (uint64_t i = 0; i < count && cursor.Ok; ++i) {
    TLocation location;
    location.Id = uint32_t(cursor.U(version < 2 ? 2 : 4));
    if (version >= 1) location.Construction = uint8_t(cursor.U(2) & 15);
    location.DataReference = uint16_t(cursor.U(2));
    const uint64_t base = cursor.U(baseSize);
    const uint64_t extents = cursor.U(2);
    for (uint64_t e = 0; e < extents && cursor.Ok; ++e) {
      cursor.U(indexSize);
      const uint64_t offset = cursor.U(offsetSize), length = cursor.U(lengthSize);
      if (offset > UINT64_MAX - base) {
        word = "item location beyond any file";
        return false;
      }
      // A length of 0 stands for the rest of the file.
      THeifExtent extent{base + offset, length};
      if (length == 0 && location.Construction == 0 && extent.Offset <= fileSize)
        extent.Length = fileSize - extent.Offset;
      location.Extents.push_back(extent);
    }
    locations.push_back(std::move(location));
  }
  if (!cursor.Ok) word = "item locations cut short";
  return cursor.Ok;
}

bool ReadIref(const uint8_t *data, size_t size, std::vector<THeifReference> &references, std::string &word) {
  TCursor head(data, size);
  const int version = int(head.U(1));
  head.U(3);
  if (!head.Ok) return false;
  std::vector<TBox> boxes;
  if (!ChildBoxes(data + head.At(), head.Left(), boxes, word)) return false;
  for (const TBox &box : boxes) {
    TCursor cursor(data + head.At() + box.Offset, box.Size);
    THeifReference reference;
    reference.Type = box.Type;
    reference.From = uint32_t(cursor.U(version == 0 ? 2 : 4));
    const uint64_t count = cursor.U(2);
    for (uint64_t i = 0; i < count && cursor.Ok; ++i)
      reference.To.push_back(uint32_t(cursor.U(version == 0 ? 2 : 4)));
    if (!cursor.Ok) {
      word = "item references cut short";
      return false;
    }
    references.push_back(std::move(reference));
  }
  return true;
}

struct TAssociation {
  uint32_t Id = 0;
  std::vector<uint16_t> Properties; // 1-based, as written
};

bool ReadIpma(const uint8_t *data, size_t size, std::vector<TAssociation> &associations) {
  TCursor cursor(data, size);
  const int version = int(cursor.U(1));
  const uint32_t flags = uint32_t(cursor.U(3));
  const uint64_t count = cursor.U(4);
  for (uint64_t i = 0; i < count && cursor.Ok; ++i) {
    TAssociation association;
    association.Id = uint32_t(cursor.U(version < 1 ? 2 : 4));
    const uint64_t n = cursor.U(1);
    for (uint64_t k = 0; k < n && cursor.Ok; ++k)
      association.Properties.push_back(uint16_t((flags & 1) ? cursor.U(2) & 0x7FFF : cursor.U(1) & 0x7F));
    associations.push_back(std::move(association));
  }
  return cursor.Ok;
}

// The boxes of a payload that lies in file.Meta from offset.
bool MetaChildren(const THeifFile &file, size_t offset, size_t size, std::vector<TBox> &boxes,
                  std::string &word) {
  if (!ChildBoxes(file.Meta.data() + offset, size, boxes, word)) return false;
  for (TBox &box : boxes)
    box.Offset += offset;
  return true;
}

bool ReadMeta(THeifFile &file, uint64_t fileSize, std::string &word) {
  if (file.Meta.size() < 4) {
    word = "meta box cut short";
    return false;
  }
  std::vector<TBox> boxes;
  if (!MetaChildren(file, 4, file.Meta.size() - 4, boxes, word)) return false;
  std::vector<TLocation> locations;
  std::vector<TAssociation> associations;
  const uint8_t *meta = file.Meta.data();
  for (const TBox &box : boxes) {
    const uint8_t *payload = meta + box.Offset;
    TCursor cursor(payload, box.Size);
    switch (box.Type) {
    case FourCc("hdlr"):
      cursor.U(8);
      file.Handler = uint32_t(cursor.U(4));
      break;
    case FourCc("pitm"): {
      const int version = int(cursor.U(1));
      cursor.U(3);
      file.Primary = uint32_t(cursor.U(version == 0 ? 2 : 4));
      file.HasPrimary = cursor.Ok;
      break;
    }
    case FourCc("iinf"):
      if (!ReadIinf(payload, box.Size, file.Items, word)) return false;
      break;
    case FourCc("iloc"):
      if (!ReadIloc(payload, box.Size, fileSize, locations, word)) return false;
      break;
    case FourCc("iref"):
      if (!ReadIref(payload, box.Size, file.References, word)) return false;
      break;
    case FourCc("idat"):
      file.IdatOffset = box.Offset;
      file.IdatSize = box.Size;
      file.HasIdat = true;
      break;
    case FourCc("iprp"): {
      std::vector<TBox> parts;
      if (!MetaChildren(file, box.Offset, box.Size, parts, word)) return false;
      for (const TBox &part : parts) {
        if (part.Type == FourCc("ipco")) {
          std::vector<TBox> properties;
          if (!MetaChildren(file, part.Offset, part.Size, properties, word)) return false;
          for (const TBox &property : properties)
            file.Properties.push_back({property.Type, property.Offset, property.Size});
        } else if (part.Type == FourCc("ipma") && !ReadIpma(meta + part.Offset, part.Size, associations)) {
          word = "item properties cut short";
          return false;
        }
      }
      break;
    }
    default:
      break;
    }
    if (!cursor.Ok) {
      word = "box '" + FourCcText(box.Type) + "' cut short";
      return false;
    }
  }
  // Items by identifier, the first of each kept (as libheif keeps it).
  std::stable_sort(file.Items.begin(), file.Items.end(),
                   [](const THeifItem &a, const THeifItem &b) { return a.Id < b.Id; });
  file.Items.erase(std::unique(file.Items.begin(), file.Items.end(),
                               [](const THeifItem &a, const THeifItem &b) { return a.Id == b.Id; }),
                   file.Items.end());
  for (TLocation &location : locations) {
    auto *item = const_cast<THeifItem *>(file.Item(location.Id));
    if (!item || item->Located) continue;
    item->Located = location.DataReference == 0;
    item->Construction = location.Construction;
    item->Extents = std::move(location.Extents);
    for (const THeifExtent &extent : item->Extents)
      item->Bytes = extent.Length > UINT64_MAX - item->Bytes ? UINT64_MAX : item->Bytes + extent.Length;
  }
  for (const TAssociation &association : associations) {
    auto *item = const_cast<THeifItem *>(file.Item(association.Id));
    if (!item) continue;
    for (const uint16_t index : association.Properties) {
      // Index 0 stands for no property; one past the ipco's boxes is damage.
      if (index == 0) continue;
      if (index > file.Properties.size()) {
        word = "property " + std::to_string(index) + " of " + std::to_string(file.Properties.size());
        return false;
      }
      item->Properties.push_back(uint16_t(index - 1));
    }
  }
  return true;
}

// Top-level boxes libheif passes over without keeping their content: their size is free.
constexpr uint32_t SkippedAtTop[] = {FourCc("mdat"), FourCc("free"), FourCc("skip"), FourCc("moov"),
                                     FourCc("moof"), FourCc("mfra"), FourCc("uuid"), FourCc("wide"),
                                     FourCc("pdin"), FourCc("sidx"), FourCc("styp"), FourCc("prft"),
                                     FourCc("emsg"), FourCc("ssix")};

} // namespace

bool ReadHeifBoxes(const THeifBytes &bytes, THeifFile &file, std::string &word) {
  const uint64_t size = bytes.Size();
  uint64_t at = 0, kept = 0, metaAt = 0, metaSize = 0;
  bool ftyp = false;
  for (uint32_t count = 0; at < size; ++count) {
    if (count == MaxTopLevelBoxes) {
      word = "more than " + std::to_string(MaxTopLevelBoxes) + " boxes";
      return false;
    }
    uint8_t head[16];
    if (size - at < 8 || !bytes.Read(at, head, 8)) break; // trailing bytes: not a box
    TCursor cursor(head, 8);
    uint64_t length = cursor.U(4);
    const uint32_t type = uint32_t(cursor.U(4));
    uint64_t header = 8;
    if (length == 1) {
      if (!bytes.Read(at + 8, head + 8, 8)) break;
      TCursor large(head + 8, 8);
      length = large.U(8);
      header = 16;
    } else if (length == 0) {
      length = size - at;
    }
    if (length < header || length > size - at) {
      // A box that does not fit the file ends the walk; it must not be one that is read.
      if (type == FourCc("ftyp") || type == FourCc("meta")) {
        word = "box '" + FourCcText(type) + "' cut short";
        return false;
      }
      break;
    }
    const uint64_t payload = length - header;
    if (std::find(std::begin(SkippedAtTop), std::end(SkippedAtTop), type) == std::end(SkippedAtTop)) {
      kept += length;
      if (kept > MaxMetaBytes) {
        word = "box '" + FourCcText(type) + "' of " + std::to_string(length) + " bytes";
        return false;
      }
    }
    if (type == FourCc("ftyp") && !ftyp) {
      std::vector<uint8_t> data(payload);
      if (!bytes.Read(at + header, data.data(), data.size()) || !ReadFtyp(data.data(), data.size(), file)) {
        word = "file type cut short";
        return false;
      }
      ftyp = true;
    } else if (type == FourCc("meta")) {
      // The last one counts, as in libheif.
      metaAt = at + header;
      metaSize = payload;
      file.HasMeta = true;
    } else if (type == FourCc("moov")) {
      file.HasMovie = true;
    }
    at += length;
  }
  if (!ftyp) {
    word = "no file type box";
    return false;
  }
  if (!file.HasMeta) return true;
  file.Meta.resize(size_t(metaSize));
  if (!bytes.Read(metaAt, file.Meta.data(), file.Meta.size())) {
    word = "meta box unreadable";
    return false;
  }
  return ReadMeta(file, size, word);
}

bool ReadItemBytes(const THeifBytes &bytes, const THeifFile &file, const THeifItem &item, uint64_t offset,
                   void *out, size_t size) {
  auto *to = static_cast<uint8_t *>(out);
  for (const THeifExtent &extent : item.Extents) {
    if (size == 0) break;
    if (offset >= extent.Length) {
      offset -= extent.Length;
      continue;
    }
    const size_t part = size_t(std::min<uint64_t>(size, extent.Length - offset));
    const uint64_t from = extent.Offset + offset;
    if (item.Construction == 0) {
      if (from < extent.Offset || !bytes.Read(from, to, part)) return false;
    } else if (item.Construction == 1) {
      if (!file.HasIdat || from < extent.Offset || from > file.IdatSize || part > file.IdatSize - from)
        return false;
      std::memcpy(to, file.Meta.data() + file.IdatOffset + from, part);
    } else {
      return false;
    }
    to += part;
    size -= part;
    offset = 0;
  }
  return size == 0;
}

bool ReadItemData(const THeifBytes &bytes, const THeifFile &file, const THeifItem &item, uint64_t max,
                  std::vector<uint8_t> &data) {
  if (!item.Located || item.Bytes > max) return false;
  data.resize(size_t(item.Bytes));
  return ReadItemBytes(bytes, file, item, 0, data.data(), data.size());
}

} // namespace lorvane
