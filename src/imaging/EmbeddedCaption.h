#pragma once
// A photo's own caption: the title or description people write into their photos, read from
// the metadata blocks the codecs keep (an XMP packet, Photoshop's IPTC record, the EXIF block)
// and decoded from each one's character set into one clean line of UTF-8.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lorvane {

// The longest caption kept, in bytes of UTF-8: a longer one is cut at a character and ends in
// an ellipsis (three bytes more).
inline constexpr size_t MaxCaptionBytes = 1000;

// The largest XMP packet read. A JPEG's holds at most 64 KiB; the other formats may hold more,
// and a larger one is skipped unread.
inline constexpr size_t MaxKeptXmpBytes = size_t(1) << 20;
// The most Photoshop image resources a JPEG's APP13 segments join into: a record larger than
// one segment is split over several; what lies past this is not read.
inline constexpr size_t MaxKeptPhotoshopBytes = size_t(256) << 10;

// The blocks a codec found; each empty when the picture has none.
struct TCaptionSources {
  std::span<const uint8_t> Xmp; // an XMP packet, the XML itself
  // Photoshop's image resources ("8BIM" blocks), as a JPEG's APP13 segments hold them after
  // their "Photoshop 3.0\0".
  std::span<const uint8_t> Photoshop;
  std::span<const uint8_t> Exif; // an APP1 segment's payload: "Exif\0\0" and the TIFF structure
};

// The caption, the first there is of: XMP dc:title, dc:description; IPTC Object Name (2:05),
// Caption-Abstract (2:120); EXIF ImageDescription, XPTitle, XPComment. Empty when none is (or
// when the EXIF description is only what a camera writes by itself, "OLYMPUS DIGITAL CAMERA").
std::string EmbeddedCaption(const TCaptionSources &sources);

// The packet's dc:title (its x-default language, else its first), else its dc:description;
// empty when it has neither.
std::string XmpCaption(std::span<const uint8_t> xmp);
// Object Name, else Caption-Abstract, of IPTC-NAA datasets, in UTF-8 when the record's coded
// character set (1:90) is ESC % G, else in Latin-1.
std::string IptcCaption(std::span<const uint8_t> iptc);
// The IPTC caption of the IPTC-NAA resource (0x0404) among Photoshop's image resources.
std::string PhotoshopCaption(std::span<const uint8_t> resources);
// ImageDescription (UTF-8, ASCII being part of it) unless a camera wrote it by itself, else
// XPTitle, else XPComment (UTF-16LE).
std::string ExifCaption(std::span<const uint8_t> exif);

// Text of UTF-8 as a caption: bytes that are not UTF-8 as U+FFFD; every run of white space
// and control characters as one space, none at either end; bidirectional overrides, byte order
// marks and other invisible format controls left out; cut after MaxCaptionBytes.
std::string CaptionText(std::string_view utf8);

} // namespace lorvane
