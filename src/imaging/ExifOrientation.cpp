#include "ExifOrientation.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <libexif/exif-data.h>
#include <strings.h>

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

std::vector<uint8_t> ExifThumbnail(const uint8_t *app1, size_t size) {
  TExifData exif;
  if (!Load(exif, app1, size)) return {};
  // libexif keeps the bytes IFD1's JPEGInterchangeFormat points at, within the block.
  const unsigned char *data = exif.Get()->data;
  const unsigned int length = exif.Get()->size;
  if (!data || length < 4 || data[0] != 0xFF || data[1] != 0xD8) return {};
  return std::vector<uint8_t>(data, data + length);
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

std::string ExifDateOffset(const uint8_t *app1, size_t size) {
  TExifData exif;
  if (!Load(exif, app1, size)) return {};
  ExifContent *ifd = exif.Get()->ifd[EXIF_IFD_EXIF];
  ExifEntry *entry = ifd ? exif_content_get_entry(ifd, EXIF_TAG_OFFSET_TIME_ORIGINAL) : nullptr;
  if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data) return {};
  const char *text = reinterpret_cast<const char *>(entry->data);
  const std::string offset(text, strnlen(text, entry->size));
  // "+HH:MM" within a day either way; a camera that does not know writes "   :  ".
  const auto digit = [&](size_t at) { return offset[at] >= '0' && offset[at] <= '9'; };
  if (offset.size() != 6 || (offset[0] != '+' && offset[0] != '-') || !digit(1) || !digit(2) ||
      offset[3] != ':' || !digit(4) || !digit(5))
    return {};
  if ((offset[1] - '0') * 10 + (offset[2] - '0') > 14 || (offset[4] - '0') * 10 + (offset[5] - '0') > 59)
    return {};
  return offset;
}

namespace {

ExifEntry *Find(const TExifData &exif, ExifIfd ifd, ExifTag tag) {
  ExifContent *content = exif.Get()->ifd[ifd];
  return content ? exif_content_get_entry(content, tag) : nullptr;
}

// An ASCII tag's text up to its first NUL, without the blanks cameras pad it with; only
// printable characters count (a damaged block gives none).
std::string Ascii(const TExifData &exif, ExifIfd ifd, ExifTag tag) {
  const ExifEntry *entry = Find(exif, ifd, tag);
  if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data) return {};
  const char *text = reinterpret_cast<const char *>(entry->data);
  std::string out(text, strnlen(text, entry->size));
  for (char &c : out)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = ' ';
  const size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// An unsigned rational tag's value; NaN when it is missing, damaged or divides by zero.
double Rational(const TExifData &exif, ExifIfd ifd, ExifTag tag) {
  const ExifEntry *entry = Find(exif, ifd, tag);
  if (!entry || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1 || !entry->data ||
      entry->size < 8)
    return NAN;
  const ExifRational r = exif_get_rational(entry->data, exif_data_get_byte_order(exif.Get()));
  return r.denominator == 0 ? NAN : double(r.numerator) / r.denominator;
}

// "%.*f" without a fractional part of zeros: 2.8 stays, 8.0 becomes 8.
std::string Number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

bool Sane(double value, double most) { return std::isfinite(value) && value > 0 && value <= most; }

} // namespace

TCameraFacts ExifCameraFacts(const uint8_t *app1, size_t size) {
  TCameraFacts facts;
  TExifData exif;
  if (!Load(exif, app1, size)) return facts;
  const std::string make = Ascii(exif, EXIF_IFD_0, EXIF_TAG_MAKE),
                    model = Ascii(exif, EXIF_IFD_0, EXIF_TAG_MODEL);
  // "Canon" and "Canon EOS R5" give "Canon EOS R5"; "NIKON CORPORATION" and "NIKON D750"
  // give "NIKON D750"; "Apple" and "iPhone 15" give "Apple iPhone 15".
  const std::string brand = make.substr(0, make.find(' '));
  const bool named = !brand.empty() && model.size() >= brand.size() &&
                     strncasecmp(model.c_str(), brand.c_str(), brand.size()) == 0;
  facts.Camera = model.empty() ? make : (make.empty() || named) ? model : make + " " + model;
  facts.Lens = Ascii(exif, EXIF_IFD_EXIF, EXIF_TAG_LENS_MODEL);
  if (const double mm = Rational(exif, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH); Sane(mm, 10000))
    facts.FocalLength = Number(mm, 1) + " mm";
  if (const double f = Rational(exif, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER); Sane(f, 1000))
    facts.Aperture = "f/" + Number(f, 1);
  if (const double t = Rational(exif, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME); Sane(t, 100000)) {
    // Below a second as the fraction cameras show (1/250 s) where the time is one, else in
    // seconds (0.6 s, 2.5 s).
    const double n = std::round(1 / t);
    facts.Exposure =
        t < 1 && std::fabs(1 / t - n) <= 0.05 * n ? "1/" + Number(n, 0) + " s" : Number(t, 1) + " s";
  }
  if (const ExifEntry *iso = Find(exif, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS);
      iso && iso->format == EXIF_FORMAT_SHORT && iso->components >= 1 && iso->data && iso->size >= 2) {
    const int value = exif_get_short(iso->data, exif_data_get_byte_order(exif.Get()));
    if (value > 0) facts.Iso = "ISO " + std::to_string(value);
  }
  return facts;
}

TExifCaptionTags ExifCaptionTags(const uint8_t *app1, size_t size) {
  TExifCaptionTags tags;
  TExifData exif;
  if (!Load(exif, app1, size)) return tags;
  // ASCII, or UTF-8 as newer writers mark it (format 129, which libexif keeps as it is).
  if (const ExifEntry *entry = Find(exif, EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION);
      entry && (entry->format == EXIF_FORMAT_ASCII || entry->format == ExifFormat(129)) && entry->data) {
    const char *text = reinterpret_cast<const char *>(entry->data);
    tags.Description.assign(text, strnlen(text, entry->size));
  }
  const auto bytes = [&exif](ExifTag tag) {
    const ExifEntry *entry = Find(exif, EXIF_IFD_0, tag);
    if (!entry || entry->format != EXIF_FORMAT_BYTE || !entry->data) return std::string();
    return std::string(reinterpret_cast<const char *>(entry->data), entry->size);
  };
  tags.XpTitle = bytes(EXIF_TAG_XP_TITLE);
  tags.XpComment = bytes(EXIF_TAG_XP_COMMENT);
  return tags;
}

std::string ExifAppleContentIdentifier(const uint8_t *app1, size_t size) {
  TExifData exif;
  if (!Load(exif, app1, size)) return std::string();
  const ExifEntry *note = Find(exif, EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE);
  if (!note || !note->data) return std::string();
  // "Apple iOS\0", a version of two bytes, "MM", then an IFD in big-endian order whose
  // offsets count from the note's start; tag 17 is the content identifier.
  const uint8_t *d = note->data;
  const size_t n = note->size;
  if (n < 16 || std::memcmp(d, "Apple iOS\0", 10) != 0 || d[12] != 'M' || d[13] != 'M') return std::string();
  const auto u16 = [d](size_t at) { return unsigned(d[at]) << 8 | d[at + 1]; };
  const auto u32 = [d](size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
  };
  const unsigned count = u16(14);
  for (unsigned i = 0; i < count; ++i) {
    const size_t entry = 16 + size_t(i) * 12;
    if (entry + 12 > n) break;
    if (u16(entry) != 17 || u16(entry + 2) != 2) continue; // ASCII
    const uint32_t length = u32(entry + 4);
    const size_t at = length <= 4 ? entry + 8 : u32(entry + 8);
    if (length == 0 || length > 256 || at > n || length > n - at) return std::string();
    std::string id(reinterpret_cast<const char *>(d + at), length);
    id.resize(std::strlen(id.c_str()));
    return id;
  }
  return std::string();
}

} // namespace lorvane
