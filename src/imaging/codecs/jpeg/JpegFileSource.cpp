#include "JpegFileSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
// clang-format off
#include <jerror.h>
// clang-format on

namespace lorvane {

namespace {

constexpr uint8_t ExifSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr char XmpSignature[] = "http://ns.adobe.com/xap/1.0/"; // and its NUL
constexpr char PhotoshopSignature[] = "Photoshop 3.0";          // and its NUL

struct TSource {
  jpeg_source_mgr Pub; // first: libjpeg sees this part only
  FILE *File;          // null for memory
  JOCTET *Buffer;
  size_t BlockBytes;
  bool StartOfFile;
  // The file's length when it is a regular file; -1 otherwise, and skips read through.
  off_t FileSize;
  std::vector<uint8_t> *Exif;
  bool ExifKept;
  TCaptionSegments *Captions; // null when not asked for
  bool XmpKept;
  TIccParts *Icc;
  JOCTET FakeEnd[2];
  // Memory: the whole data, and the offset past the piece handed to libjpeg last.
  const uint8_t *Data;
  size_t Size;
  uint64_t ServedEnd;
  // Ranges left out, and the first one not yet passed.
  const TByteRange *Skips;
  int SkipCount;
  int NextSkip;
};

TSource &Source(j_decompress_ptr cinfo) { return *reinterpret_cast<TSource *>(cinfo->src); }

void InitFile(j_decompress_ptr cinfo) { Source(cinfo).StartOfFile = true; }
void InitMemory(j_decompress_ptr) {}
void Term(j_decompress_ptr) {}

// Moves here past the ranges left out that start at or before it; returns how many bytes
// may follow before the next range (limit at most).
uint64_t PassLeftOut(TSource &source, uint64_t &here, uint64_t limit) {
  while (source.NextSkip < source.SkipCount && source.Skips[source.NextSkip].Begin <= here) {
    if (source.Skips[source.NextSkip].End > here) here = source.Skips[source.NextSkip].End;
    ++source.NextSkip;
  }
  if (source.NextSkip < source.SkipCount)
    limit = std::min<uint64_t>(limit, source.Skips[source.NextSkip].Begin - here);
  return limit;
}

// Past the data's end libjpeg gets a fake end-of-image marker after a warning, as from
// its own sources; an empty file is an error.
boolean FillFile(j_decompress_ptr cinfo) {
  TSource &source = Source(cinfo);
  size_t want = source.BlockBytes;
  if (source.Skips) {
    const off_t at = ftello(source.File);
    uint64_t here = at < 0 ? 0 : uint64_t(at);
    want = size_t(PassLeftOut(source, here, want));
    if (at < 0 || (uint64_t(at) != here && fseeko(source.File, off_t(here), SEEK_SET) != 0)) want = 0;
  }
  size_t count = want > 0 ? std::fread(source.Buffer, 1, want, source.File) : 0;
  if (count == 0) {
    if (source.StartOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source.Buffer[0] = 0xFF;
    source.Buffer[1] = JPEG_EOI;
    count = 2;
  }
  source.Pub.next_input_byte = source.Buffer;
  source.Pub.bytes_in_buffer = count;
  source.StartOfFile = false;
  return TRUE;
}

boolean FillMemory(j_decompress_ptr cinfo) {
  TSource &source = Source(cinfo);
  if (source.Skips) {
    uint64_t here = source.ServedEnd;
    const uint64_t count = PassLeftOut(source, here, source.Size > here ? source.Size - here : 0);
    if (count > 0) {
      source.Pub.next_input_byte = source.Data + here;
      source.Pub.bytes_in_buffer = size_t(count);
      source.ServedEnd = here + count;
      return TRUE;
    }
  }
  WARNMS(cinfo, JWRN_JPEG_EOF);
  source.FakeEnd[0] = 0xFF;
  source.FakeEnd[1] = JPEG_EOI;
  source.Pub.next_input_byte = source.FakeEnd;
  source.Pub.bytes_in_buffer = 2;
  return TRUE;
}

// What lies past the buffer is passed by a seek when the file holds it all; otherwise
// (a pipe, a truncated segment) it is read through as libjpeg's own sources do, so the
// end of the data is met at the same byte.
void Skip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  TSource &source = Source(cinfo);
  jpeg_source_mgr &pub = source.Pub;
  size_t rest = size_t(count);
  if (rest > pub.bytes_in_buffer && source.File && source.FileSize >= 0 && !source.Skips) {
    const size_t beyond = rest - pub.bytes_in_buffer;
    const off_t here = ftello(source.File);
    if (here >= 0 && off_t(beyond) <= source.FileSize - here &&
        fseeko(source.File, off_t(beyond), SEEK_CUR) == 0) {
      pub.next_input_byte += pub.bytes_in_buffer;
      pub.bytes_in_buffer = 0;
      return;
    }
  }
  while (rest > pub.bytes_in_buffer) {
    rest -= pub.bytes_in_buffer;
    (*pub.fill_input_buffer)(cinfo);
  }
  pub.next_input_byte += rest;
  pub.bytes_in_buffer -= rest;
}

TSource &NewSource(jpeg_decompress_struct &cinfo) {
  auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  auto *source = static_cast<TSource *>((*cinfo.mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(TSource)));
  std::memset(source, 0, sizeof(TSource));
  source->FileSize = -1;
  source->Pub.skip_input_data = Skip;
  source->Pub.resync_to_restart = jpeg_resync_to_restart;
  source->Pub.term_source = Term;
  cinfo.src = &source->Pub;
  return *source;
}

int NextByte(j_decompress_ptr cinfo) {
  jpeg_source_mgr &pub = *cinfo->src;
  if (pub.bytes_in_buffer == 0) (*pub.fill_input_buffer)(cinfo);
  --pub.bytes_in_buffer;
  return *pub.next_input_byte++;
}

// Appends length bytes of the segment to out, at most up to max bytes in all; the rest is
// left for the caller to skip. False when out cannot grow.
bool KeepBytes(j_decompress_ptr cinfo, long &length, std::vector<uint8_t> &out, size_t max) {
  const size_t take = std::min(size_t(length), max - std::min(max, out.size()));
  try {
    out.reserve(out.size() + take);
  } catch (const std::bad_alloc &) {
    return false;
  }
  for (size_t left = take; left > 0;) {
    jpeg_source_mgr &pub = *cinfo->src;
    if (pub.bytes_in_buffer == 0) (*pub.fill_input_buffer)(cinfo);
    const size_t piece = std::min(left, pub.bytes_in_buffer);
    out.insert(out.end(), pub.next_input_byte, pub.next_input_byte + piece);
    pub.next_input_byte += piece;
    pub.bytes_in_buffer -= piece;
    left -= piece;
  }
  length -= long(take);
  return true;
}

// Reads the same bytes libjpeg's default APP1 handling does (the length, then the rest
// skipped), keeping the rest of the first Exif segment and, when asked, of the first XMP one.
boolean ReadApp1(j_decompress_ptr cinfo) {
  TSource &source = Source(cinfo);
  long length = NextByte(cinfo) << 8;
  length += NextByte(cinfo);
  length -= 2;
  const bool wantExif = source.Exif && !source.ExifKept, wantXmp = source.Captions && !source.XmpKept;
  if (length > 0 && (wantExif || wantXmp)) {
    // Exif's signature first; XMP's is longer (with its NUL), and read on only when asked for.
    uint8_t head[sizeof XmpSignature];
    size_t got = 0;
    for (const size_t first = std::min(size_t(length), sizeof ExifSignature); got < first; ++got)
      head[got] = uint8_t(NextByte(cinfo));
    const bool exif = got == sizeof ExifSignature && std::memcmp(head, ExifSignature, got) == 0;
    if (!exif && wantXmp)
      for (const size_t more = std::min(size_t(length), sizeof head); got < more; ++got)
        head[got] = uint8_t(NextByte(cinfo));
    length -= long(got);
    if (exif && wantExif) {
      std::vector<uint8_t> &kept = *source.Exif;
      kept.assign(head, head + got);
      if (!KeepBytes(cinfo, length, kept, size_t(-1))) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
      source.ExifKept = true;
    } else if (!exif && wantXmp && got == sizeof head && std::memcmp(head, XmpSignature, sizeof head) == 0) {
      if (!KeepBytes(cinfo, length, source.Captions->Xmp, MaxKeptXmpBytes)) source.Captions->Xmp.clear();
      source.XmpKept = true;
    }
  }
  if (length > 0) (*cinfo->src->skip_input_data)(cinfo, length);
  return TRUE;
}

// Reads the same bytes libjpeg's default APP13 handling does, joining what follows the
// signature of every Photoshop segment, within MaxKeptPhotoshopBytes.
boolean ReadApp13(j_decompress_ptr cinfo) {
  TSource &source = Source(cinfo);
  long length = NextByte(cinfo) << 8;
  length += NextByte(cinfo);
  length -= 2;
  std::vector<uint8_t> &resources = source.Captions->Photoshop;
  if (length >= long(sizeof PhotoshopSignature) && resources.size() < MaxKeptPhotoshopBytes) {
    uint8_t head[sizeof PhotoshopSignature];
    for (uint8_t &byte : head)
      byte = uint8_t(NextByte(cinfo));
    length -= long(sizeof head);
    if (std::memcmp(head, PhotoshopSignature, sizeof head) == 0 &&
        !KeepBytes(cinfo, length, resources, MaxKeptPhotoshopBytes))
      resources.clear();
  }
  if (length > 0) (*cinfo->src->skip_input_data)(cinfo, length);
  return TRUE;
}

constexpr uint8_t IccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};

void MarkDamaged(TIccParts &icc) {
  icc.Damaged = true;
  std::vector<std::vector<uint8_t>>().swap(icc.Parts);
  icc.Seen.clear();
  icc.Bytes = 0;
}

// Reads the same bytes libjpeg's default APP2 handling does (the length, then the rest
// skipped), keeping a profile's parts as TIccParts says.
boolean ReadApp2(j_decompress_ptr cinfo) {
  TIccParts &icc = *Source(cinfo).Icc;
  long length = NextByte(cinfo) << 8;
  length += NextByte(cinfo);
  length -= 2;
  constexpr long headBytes = sizeof IccSignature + 2;
  if (length >= headBytes && !icc.Damaged) {
    uint8_t head[headBytes];
    for (uint8_t &byte : head)
      byte = uint8_t(NextByte(cinfo));
    length -= headBytes;
    if (std::memcmp(head, IccSignature, sizeof IccSignature) == 0) {
      const unsigned number = head[12], count = head[13];
      if (icc.Parts.empty() && count > 0) {
        icc.Parts.resize(count);
        icc.Seen.assign(count, false);
      }
      if (count == 0 || count != icc.Parts.size() || number == 0 || number > count || icc.Seen[number - 1] ||
          size_t(length) > MaxIccProfileBytes - icc.Bytes) {
        MarkDamaged(icc);
      } else {
        std::vector<uint8_t> &part = icc.Parts[number - 1];
        try {
          part.reserve(size_t(length));
        } catch (const std::bad_alloc &) {
          MarkDamaged(icc);
        }
        while (length > 0 && !icc.Damaged) {
          jpeg_source_mgr &pub = *cinfo->src;
          if (pub.bytes_in_buffer == 0) (*pub.fill_input_buffer)(cinfo);
          const size_t take = std::min(size_t(length), pub.bytes_in_buffer);
          part.insert(part.end(), pub.next_input_byte, pub.next_input_byte + take);
          pub.next_input_byte += take;
          pub.bytes_in_buffer -= take;
          length -= long(take);
        }
        if (!icc.Damaged) {
          icc.Seen[number - 1] = true;
          icc.Bytes += part.size();
        }
      }
    }
  }
  if (length > 0) (*cinfo->src->skip_input_data)(cinfo, length);
  return TRUE;
}

} // namespace

void UseJpegFileSource(jpeg_decompress_struct &cinfo, FILE *file, size_t blockBytes) {
  TSource &source = NewSource(cinfo);
  source.File = file;
  source.BlockBytes = blockBytes;
  source.Buffer = static_cast<JOCTET *>(
      (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, blockBytes));
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) source.FileSize = info.st_size;
  source.Pub.init_source = InitFile;
  source.Pub.fill_input_buffer = FillFile;
}

void UseJpegMemorySource(jpeg_decompress_struct &cinfo, const uint8_t *data, size_t size) {
  if (!data || size == 0) ERREXIT(&cinfo, JERR_INPUT_EMPTY);
  TSource &source = NewSource(cinfo);
  source.Pub.next_input_byte = data;
  source.Pub.bytes_in_buffer = size;
  source.Data = data;
  source.Size = size;
  source.ServedEnd = size;
  source.Pub.init_source = InitMemory;
  source.Pub.fill_input_buffer = FillMemory;
}

bool LeaveOutRanges(jpeg_decompress_struct &cinfo, const TByteRange *ranges, int count) {
  TSource &source = Source(&cinfo);
  if (count <= 0) return true;
  // The offset of the first byte libjpeg has not taken.
  uint64_t next = 0;
  if (source.File) {
    const off_t at = ftello(source.File);
    if (at < 0 || uint64_t(at) < source.Pub.bytes_in_buffer) return false;
    next = uint64_t(at) - source.Pub.bytes_in_buffer;
  } else {
    if (!source.Data) return false;
    next = uint64_t(source.Pub.next_input_byte - source.Data);
  }
  if (ranges[0].Begin < next) return false;
  // What is already in the buffer ends where the first range starts.
  const uint64_t before = ranges[0].Begin - next;
  if (source.Pub.bytes_in_buffer > before) {
    if (source.File && fseeko(source.File, off_t(ranges[0].Begin), SEEK_SET) != 0) return false;
    source.Pub.bytes_in_buffer = size_t(before);
    source.ServedEnd = ranges[0].Begin;
  }
  source.Skips = ranges;
  source.SkipCount = count;
  source.NextSkip = 0;
  return true;
}

void KeepFirstExifSegment(jpeg_decompress_struct &cinfo, std::vector<uint8_t> &exif) {
  exif.clear();
  TSource &source = Source(&cinfo);
  source.Exif = &exif;
  source.ExifKept = false;
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
}

void KeepCaptionSegments(jpeg_decompress_struct &cinfo, TCaptionSegments &segments) {
  segments = TCaptionSegments();
  TSource &source = Source(&cinfo);
  source.Captions = &segments;
  source.XmpKept = false;
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, ReadApp1);
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 13, ReadApp13);
}

void KeepIccProfileParts(jpeg_decompress_struct &cinfo, TIccParts &parts) {
  parts = TIccParts();
  Source(&cinfo).Icc = &parts;
  jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 2, ReadApp2);
}

std::vector<uint8_t> JoinIccParts(const TIccParts &parts) {
  std::vector<uint8_t> profile;
  if (parts.Damaged || parts.Parts.empty()) return profile;
  for (const bool seen : parts.Seen)
    if (!seen) return profile;
  try {
    profile.reserve(parts.Bytes);
    for (const std::vector<uint8_t> &part : parts.Parts)
      profile.insert(profile.end(), part.begin(), part.end());
  } catch (const std::bad_alloc &) {
    profile.clear();
  }
  return profile;
}

} // namespace lorvane
