#include "ExifFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libexif/exif-data.h>
#include <stdexcept>

namespace lorvane::test {

namespace {

// The block as libexif writes it; the data is released.
std::vector<uint8_t> SavedBlock(ExifData *exif) {
  unsigned char *data = nullptr;
  unsigned int size = 0;
  // libexif allocates the output, so it is copied into the vector and freed here; exif must not be
  // used after the unref below.
  exif_data_save_data(exif, &data, &size);
  exif_data_unref(exif);
  if (!data) throw std::runtime_error("libexif: nothing saved");
  std::vector<uint8_t> block(data, data + size);
  std::free(data);
  return block;
}

} // namespace

namespace {
void AddText(ExifData *exif, ExifIfd ifd, ExifTag tag, const char *text);
}

std::vector<uint8_t> ExifBlock(int value, bool bigEndian, const char *dateTaken, const char *dateOffset) {
  ExifData *exif = exif_data_new();
  if (!exif) throw std::runtime_error("libexif: no memory");
  const ExifByteOrder order = bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
  exif_data_set_byte_order(exif, order);
  ExifEntry *entry = exif_entry_new();
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, order, ExifShort(value));
  exif_entry_unref(entry);
  if (dateTaken) {
    ExifEntry *date = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_EXIF], date);
    exif_entry_initialize(date, EXIF_TAG_DATE_TIME_ORIGINAL); // 20 bytes of ASCII
    std::snprintf(reinterpret_cast<char *>(date->data), date->size, "%s", dateTaken);
    exif_entry_unref(date);
  }
  AddText(exif, EXIF_IFD_EXIF, EXIF_TAG_OFFSET_TIME_ORIGINAL, dateOffset);
  return SavedBlock(exif);
}

namespace {

// A new entry of the tag in the directory, with size bytes of data of the format.
ExifEntry *AddEntry(ExifData *exif, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned long components) {
  // The entry frees its data through its own allocator, so both must come from the same mem. The
  // returned pointer is borrowed: after the unref the directory holds the entry, and it lives as
  // long as exif.
  ExifMem *mem = exif_mem_new_default();
  ExifEntry *entry = exif_entry_new_mem(mem);
  const unsigned int size = exif_format_get_size(format) * components;
  entry->data = static_cast<unsigned char *>(exif_mem_alloc(mem, size));
  entry->size = size;
  entry->tag = tag;
  entry->format = format;
  entry->components = components;
  exif_content_add_entry(exif->ifd[ifd], entry);
  exif_entry_unref(entry);
  exif_mem_unref(mem);
  return entry;
}

void AddText(ExifData *exif, ExifIfd ifd, ExifTag tag, const char *text) {
  if (!text) return;
  // The terminating NUL belongs to an EXIF text, so it is counted and copied.
  const size_t length = std::strlen(text) + 1;
  ExifEntry *entry = AddEntry(exif, ifd, tag, EXIF_FORMAT_ASCII, length);
  std::memcpy(entry->data, text, length);
}

void AddRational(ExifData *exif, ExifTag tag, const uint32_t (&value)[2], ExifByteOrder order) {
  if (value[1] == 0) return;
  ExifEntry *entry = AddEntry(exif, EXIF_IFD_EXIF, tag, EXIF_FORMAT_RATIONAL, 1);
  exif_set_rational(entry->data, order, ExifRational{value[0], value[1]});
}

} // namespace

std::vector<uint8_t> CameraExifBlock(const TCameraTags &tags, bool bigEndian) {
  ExifData *exif = exif_data_new();
  if (!exif) throw std::runtime_error("libexif: no memory");
  const ExifByteOrder order = bigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
  exif_data_set_byte_order(exif, order);
  AddText(exif, EXIF_IFD_0, EXIF_TAG_MAKE, tags.Make);
  AddText(exif, EXIF_IFD_0, EXIF_TAG_MODEL, tags.Model);
  AddText(exif, EXIF_IFD_EXIF, EXIF_TAG_LENS_MODEL, tags.Lens);
  AddRational(exif, EXIF_TAG_FOCAL_LENGTH, tags.FocalLength, order);
  AddRational(exif, EXIF_TAG_FNUMBER, tags.FNumber, order);
  AddRational(exif, EXIF_TAG_EXPOSURE_TIME, tags.Exposure, order);
  if (tags.Iso != 0) {
    ExifEntry *iso = AddEntry(exif, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, EXIF_FORMAT_SHORT, 1);
    exif_set_short(iso->data, order, ExifShort(tags.Iso));
  }
  return SavedBlock(exif);
}

std::vector<uint8_t> AppleExifBlock(const std::string &contentIdentifier) {
  ExifData *exif = exif_data_new();
  if (!exif) throw std::runtime_error("libexif: no memory");
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  AddText(exif, EXIF_IFD_0, EXIF_TAG_MAKE, "Apple");
  // "Apple iOS\0", version 1, "MM", one big-endian entry: tag 17, ASCII, its length and the
  // offset of its text from the note's start, then the text.
  std::vector<uint8_t> note = {'A', 'p', 'p', 'l', 'e', ' ', 'i', 'O', 'S', 0, 0, 1, 'M', 'M', 0, 1};
  const uint32_t length = uint32_t(contentIdentifier.size() + 1), at = 16 + 12 + 4;
  for (const uint32_t v : {uint32_t(17 << 16 | 2), length, at})
    for (int shift = 24; shift >= 0; shift -= 8)
      note.push_back(uint8_t(v >> shift));
  note.insert(note.end(), {0, 0, 0, 0}); // no next IFD
  note.insert(note.end(), contentIdentifier.begin(), contentIdentifier.end());
  note.push_back(0);
  ExifEntry *entry =
      AddEntry(exif, EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, EXIF_FORMAT_UNDEFINED, unsigned(note.size()));
  std::memcpy(entry->data, note.data(), note.size());
  return SavedBlock(exif);
}

std::vector<uint8_t> ThumbnailExifBlock(int orientation, const std::vector<uint8_t> &thumbnail) {
  ExifData *exif = exif_data_new();
  if (!exif) throw std::runtime_error("libexif: no memory");
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  ExifEntry *entry = AddEntry(exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, 1);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
  // libexif writes IFD1 with its offset and length around these bytes, and frees them.
  exif->data = static_cast<unsigned char *>(std::malloc(thumbnail.size()));
  std::memcpy(exif->data, thumbnail.data(), thumbnail.size());
  exif->size = unsigned(thumbnail.size());
  return SavedBlock(exif);
}

std::vector<uint8_t> WithApp1(const std::vector<uint8_t> &jpeg, const std::vector<uint8_t> &payload) {
  // The 16-bit length field limits the payload to 65533 bytes. A payload of 300 bytes gives length
  // 302, written high byte first as 01 2E.
  if (jpeg.size() < 2 || payload.size() + 2 > 0xFFFF) throw std::invalid_argument("WithApp1");
  const size_t length = payload.size() + 2; // the length field counts itself
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length & 0xFF)});
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

namespace {

// The block of the corner: its left, top, width and height.
void CornerBlock(int width, int height, TCorner corner, int &x, int &y, int &w, int &h) {
  // A side shorter than 4 still gets a block one pixel thick. For 8 x 4 the block is 2 x 1, at x =
  // 6 on the right and y = 3 at the bottom.
  w = std::max(width / 4, 1);
  h = std::max(height / 4, 1);
  x = (corner == TCorner::TopRight || corner == TCorner::BottomRight) ? width - w : 0;
  y = (corner == TCorner::BottomLeft || corner == TCorner::BottomRight) ? height - h : 0;
}

} // namespace

TBitmap24 CornerMarks(int width, int height, TCorner black, TCorner grey) {
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    std::fill(bitmap.Row(y), bitmap.Row(y) + bitmap.Stride(), uint8_t(255));
  auto fill = [&](TCorner corner, uint8_t value) {
    int x0, y0, w, h;
    CornerBlock(width, height, corner, x0, y0, w, h);
    for (int y = y0; y < y0 + h; ++y)
      std::fill(bitmap.Row(y) + 3 * x0, bitmap.Row(y) + 3 * (x0 + w), value);
  };
  // Grey is painted last and wins where the two blocks overlap, as they do in a picture one pixel
  // wide.
  fill(black, 0);
  fill(grey, 128);
  return bitmap;
}

uint8_t CornerValue(const TBitmap24 &bitmap, TCorner corner) {
  int x, y, w, h;
  CornerBlock(bitmap.Width(), bitmap.Height(), corner, x, y, w, h);
  // The middle of the block lies farthest from its edges, where scaling and JPEG loss blur the
  // value.
  return bitmap.Pixel(x + w / 2, y + h / 2)[0];
}

} // namespace lorvane::test
