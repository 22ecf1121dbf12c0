#pragma once
// The metadata blocks people's captions come in, put together at test time: XMP packets,
// IPTC datasets in Photoshop's image resources, EXIF blocks with ImageDescription and the XP
// tags, and a JPEG carrying any of them in its application segments.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane::test {

using TBytes = std::vector<uint8_t>;

TBytes BytesOf(const std::string &text);

// An XMP packet whose rdf:Description holds body, with the usual prefixes bound (dc, rdf).
TBytes XmpPacket(const std::string &body);
// A language alternative property: <property><rdf:Alt><rdf:li xml:lang="x-default">text...
std::string XmpAlt(const std::string &property, const std::string &text);

// One IPTC-NAA dataset: 0x1C, record, dataset, the value's length and the value.
TBytes IptcDataset(int record, int dataset, const std::string &value);
// The coded character set dataset (1:90) that says UTF-8.
TBytes IptcUtf8();
// One Photoshop image resource ("8BIM", its number, an empty name, the data padded to even).
TBytes PhotoshopResource(uint16_t id, const TBytes &data);
// The IPTC-NAA resource (0x0404) of the datasets.
TBytes PhotoshopIptc(const std::vector<TBytes> &datasets);

// The text as the XP tags hold it: UTF-16LE with its NUL.
std::string Utf16Le(const std::u16string &text);
// The payload of an APP1 segment with IFD0's ImageDescription (ASCII, with its NUL) and the
// XP tags (bytes as given); a null or empty one is left out.
TBytes CaptionExifBlock(const char *description, const std::string &xpTitle = {},
                        const std::string &xpComment = {});

// The JPEG with an APPn segment of the payload right after its start marker; the payload
// begins with what follows the length field.
TBytes WithAppSegment(const TBytes &jpeg, int n, const TBytes &payload);
// APP1's XMP payload: the signature and its NUL, then the packet.
TBytes XmpApp1(const TBytes &packet);
// APP13's payload: "Photoshop 3.0" and its NUL, then the resources.
TBytes PhotoshopApp13(const TBytes &resources);

} // namespace lorvane::test
