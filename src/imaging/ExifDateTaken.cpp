#include "ExifDateTaken.h"

#include <libexif/exif-data.h>

namespace lorvane {

std::string ReadExifDateTaken(const std::string &path) {
  // The loader reads the file only as far as its EXIF block.
  ExifData *data = exif_data_new_from_file(path.c_str());
  if (!data) return {};
  std::string date;
  ExifContent *exif = data->ifd[EXIF_IFD_EXIF];
  if (ExifEntry *entry = exif ? exif_content_get_entry(exif, EXIF_TAG_DATE_TIME_ORIGINAL) : nullptr;
      entry && entry->format == EXIF_FORMAT_ASCII && entry->data) {
    for (unsigned i = 0; i < entry->size && entry->data[i] != 0; ++i) {
      const unsigned char c = entry->data[i];
      if (c < 0x20 || c > 0x7E) break; // a damaged tag shows nothing rather than noise
      date += char(c);
    }
  }
  exif_data_unref(data);
  return date;
}

} // namespace lorvane
