#include "ExifOrientation.h"

#include <cstring>
#include <libexif/exif-data.h>

namespace lorvane {

namespace {

constexpr unsigned char ExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

// Owns one ExifData, released on every path.
class TExifData {
public:
  TExifData() : FData(exif_data_new()) {}
  ~TExifData() {
    if (FData) exif_data_unref(FData);
  }
  TExifData(const TExifData &) = delete;
  TExifData &operator=(const TExifData &) = delete;
  ExifData *Get() const { return FData; }

private:
  ExifData *FData;
};

// Loads an APP1 payload as it stands; false when it is not EXIF.
bool Load(TExifData &exif, const uint8_t *app1, size_t size) {
  // A JPEG segment holds at most 65533 bytes of payload; other APP1 blocks (XMP) are not EXIF.
  if (!app1 || size < sizeof ExifHeader || size > 65533 ||
      std::memcmp(app1, ExifHeader, sizeof ExifHeader) != 0 || !exif.Get())
    return false;
  // Read the block as it stands: no entries made up to complete it, no maker notes rewritten.
  exif_data_unset_option(exif.Get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(exif.Get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(exif.Get(), app1, static_cast<unsigned int>(size));
  return true;
}

} // namespace

int ExifOrientation(const uint8_t *app1, size_t size) {
  TExifData exif;
  if (!Load(exif, app1, size)) return OrientationUpright;
  // The main picture's directory only: IFD1 describes the embedded preview.
  ExifContent *ifd0 = exif.Get()->ifd[EXIF_IFD_0];
  ExifEntry *entry = ifd0 ? exif_content_get_entry(ifd0, EXIF_TAG_ORIENTATION) : nullptr;
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data ||
      entry->size < 2)
    return OrientationUpright;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.Get()));
  return value >= 1 && value <= 8 ? value : OrientationUpright;
}

std::string ExifDateTaken(const uint8_t *app1, size_t size) {
  TExifData exif;
  if (!Load(exif, app1, size)) return {};
  ExifContent *ifd = exif.Get()->ifd[EXIF_IFD_EXIF];
  ExifEntry *entry = ifd ? exif_content_get_entry(ifd, EXIF_TAG_DATE_TIME_ORIGINAL) : nullptr;
  if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data) return {};
  const char *text = reinterpret_cast<const char *>(entry->data);
  return std::string(text, strnlen(text, entry->size));
}

} // namespace lorvane
