#include "CaptionFixture.h"

#include <cstdlib>
#include <cstring>
#include <libexif/exif-data.h>
#include <stdexcept>

namespace lorvane::test {

TBytes BytesOf(const std::string &text) { return TBytes(text.begin(), text.end()); }

TBytes XmpPacket(const std::string &body) {
  return BytesOf("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                 "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                 " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                 "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" +
                 body + "\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
}

std::string XmpAlt(const std::string &property, const std::string &text) {
  return "<" + property + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + text + "</rdf:li></rdf:Alt></" +
         property + ">";
}

TBytes IptcDataset(int record, int dataset, const std::string &value) {
  if (value.size() > 0x7FFF) throw std::invalid_argument("IptcDataset");
  TBytes out{0x1C, uint8_t(record), uint8_t(dataset), uint8_t(value.size() >> 8), uint8_t(value.size())};
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

TBytes IptcUtf8() { return IptcDataset(1, 90, "\x1B%G"); }

TBytes PhotoshopResource(uint16_t id, const TBytes &data) {
  TBytes out{'8', 'B', 'I', 'M', uint8_t(id >> 8), uint8_t(id), 0, 0};
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(uint8_t(data.size() >> shift));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
  return out;
}

TBytes PhotoshopIptc(const std::vector<TBytes> &datasets) {
  TBytes iptc;
  for (const TBytes &dataset : datasets)
    iptc.insert(iptc.end(), dataset.begin(), dataset.end());
  return PhotoshopResource(0x0404, iptc);
}

std::string Utf16Le(const std::u16string &text) {
  std::string out;
  for (const char16_t c : text + u'\0') {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

namespace {

void AddEntry(ExifData *exif, ExifTag tag, ExifFormat format, const void *data, unsigned size) {
  ExifMem *mem = exif_mem_new_default();
  ExifEntry *entry = exif_entry_new_mem(mem);
  entry->data = static_cast<unsigned char *>(exif_mem_alloc(mem, size));
  std::memcpy(entry->data, data, size);
  entry->size = size;
  entry->tag = tag;
  entry->format = format;
  entry->components = size;
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_unref(entry);
  exif_mem_unref(mem);
}

} // namespace

TBytes CaptionExifBlock(const char *description, const std::string &xpTitle, const std::string &xpComment) {
  ExifData *exif = exif_data_new();
  if (!exif) throw std::runtime_error("libexif: no memory");
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  if (description)
    AddEntry(exif, EXIF_TAG_IMAGE_DESCRIPTION, EXIF_FORMAT_ASCII, description,
             unsigned(std::strlen(description) + 1));
  if (!xpTitle.empty())
    AddEntry(exif, EXIF_TAG_XP_TITLE, EXIF_FORMAT_BYTE, xpTitle.data(), unsigned(xpTitle.size()));
  if (!xpComment.empty())
    AddEntry(exif, EXIF_TAG_XP_COMMENT, EXIF_FORMAT_BYTE, xpComment.data(), unsigned(xpComment.size()));
  unsigned char *data = nullptr;
  unsigned int size = 0;
  exif_data_save_data(exif, &data, &size);
  exif_data_unref(exif);
  if (!data) throw std::runtime_error("libexif: nothing saved");
  TBytes block(data, data + size);
  std::free(data);
  return block;
}

TBytes WithAppSegment(const TBytes &jpeg, int n, const TBytes &payload) {
  if (jpeg.size() < 2 || payload.size() + 2 > 0xFFFF) throw std::invalid_argument("WithAppSegment");
  const size_t length = payload.size() + 2; // the length field counts itself
  TBytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), {0xFF, uint8_t(0xE0 + n), uint8_t(length >> 8), uint8_t(length & 0xFF)});
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TBytes XmpApp1(const TBytes &packet) {
  static const char signature[] = "http://ns.adobe.com/xap/1.0/";
  TBytes out(signature, signature + sizeof signature);
  out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

TBytes PhotoshopApp13(const TBytes &resources) {
  static const char signature[] = "Photoshop 3.0";
  TBytes out(signature, signature + sizeof signature);
  out.insert(out.end(), resources.begin(), resources.end());
  return out;
}

} // namespace lorvane::test
