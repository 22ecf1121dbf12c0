#pragma once
// A libjpeg data source over an open file that reads in large blocks and seeks past the
// segments libjpeg skips (application data, comments) instead of reading through them.
// libjpeg sees the same bytes as from its own stdio source, so every header, damaged or
// not, reads the same; only the reads that nobody looks at are left out.
#include <cstdint>
#include <cstdio>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "EmbeddedCaption.h"
#include "JpegScanWalk.h"

namespace lorvane {

// Reads a block: large for a whole decode (a 5640 x 3172 photograph takes about 80
// reads instead of 1,300), small for a header, which mostly sits in the first few KiB.
inline constexpr size_t DecodeReadBytes = 65536;
inline constexpr size_t HeaderReadBytes = 4096;

// Makes file cinfo's source until the decompressor is destroyed (the source's memory is
// libjpeg's permanent pool), reading blockBytes at a time. The file stays open and owned
// by the caller.
void UseJpegFileSource(jpeg_decompress_struct &cinfo, FILE *file, size_t blockBytes);
// The same over size bytes in memory, which must outlive the decompressor.
void UseJpegMemorySource(jpeg_decompress_struct &cinfo, const uint8_t *data, size_t size);

// Leaves the ranges (file offsets, ascending) out of what libjpeg reads from here on: it
// sees the bytes around each range joined. The ranges must outlive the decompressor.
// False, and nothing changed, when a range starts before the first byte libjpeg has not
// taken yet.
bool LeaveOutRanges(jpeg_decompress_struct &cinfo, const TByteRange *ranges, int count);

// Keeps the first APP1 segment that begins "Exif\0\0" in exif (the bytes after its length
// field, as jpeg_save_markers would keep them) and skips every other APP1 unread. Call
// after one of the sources above is set and before jpeg_read_header; exif must outlive
// the header read.
void KeepFirstExifSegment(jpeg_decompress_struct &cinfo, std::vector<uint8_t> &exif);

// The segments a photo's caption is read from (EmbeddedCaption.h): the first XMP packet
// (the bytes after its signature, within MaxKeptXmpBytes; an XMP packet larger than that is
// left out) and Photoshop's image resources, every APP13 "Photoshop 3.0" segment's bytes after
// its signature joined, within MaxKeptPhotoshopBytes.
struct TCaptionSegments {
  std::vector<uint8_t> Xmp;
  std::vector<uint8_t> Photoshop;
};

// Keeps those segments while the header is read, skipping every other APP13 unread; the same
// call order as KeepFirstExifSegment, after it when both are asked for.
void KeepCaptionSegments(jpeg_decompress_struct &cinfo, TCaptionSegments &segments);

// The largest colour profile read: real ones are well under 1 MiB; the parts of a larger one
// are skipped unread, whatever the segments announce.
inline constexpr size_t MaxIccProfileBytes = size_t(4) << 20;

// The parts of an ICC profile as its APP2 segments ("ICC_PROFILE\0", part number, count)
// announce them, kept while they can still join into one profile of at most
// MaxIccProfileBytes: a part numbered outside the count, one met twice, a count that changes
// or a total over the bound makes the profile damaged, and every APP2 segment after that is
// skipped unread, as is every APP2 segment of another kind.
struct TIccParts {
  std::vector<std::vector<uint8_t>> Parts; // by part number - 1, as many as the first count
  std::vector<bool> Seen;
  size_t Bytes = 0;
  bool Damaged = false;
};

// Keeps the profile's parts in parts while the header is read; the same call order as
// KeepFirstExifSegment, parts outliving the header read.
void KeepIccProfileParts(jpeg_decompress_struct &cinfo, TIccParts &parts);
// The profile the parts join into: empty when there were none, one is missing, or they were
// damaged.
std::vector<uint8_t> JoinIccParts(const TIccParts &parts);

} // namespace lorvane
