#include "JpegHeader.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "DecodeMemory.h"
#include "JpegDecoder.h"
#include "JpegError.h"
#include "JpegFileSource.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

enum TWhat { wSize, wExif, wAll };

bool Close(jpeg_decompress_struct &cinfo, bool result) {
  jpeg_destroy_decompress(&cinfo);
  return result;
}

// A profile whose header states its own length and carries the ICC signature; libjpeg
// checks only the markers' sequence, not what they join into.
bool LooksWhole(const JOCTET *icc, unsigned length) {
  if (length < 132) return false;
  const uint32_t stated = uint32_t(icc[0]) << 24 | uint32_t(icc[1]) << 16 | uint32_t(icc[2]) << 8 | icc[3];
  return stated == length && std::memcmp(icc + 36, "acsp", 4) == 0;
}

// The profile from the parts the APP2 segments announced; a damaged one (a part missing or
// met twice, part numbers wrong, a cut or oversized profile) is left out, and the picture
// reads on without it.
void TakeProfile(const TIccParts &parts, std::vector<uint8_t> &profile) {
  profile = JoinIccParts(parts);
  if (!LooksWhole(profile.data(), unsigned(profile.size()))) profile.clear();
}

// What the header holds beyond the size, from a header libjpeg has read.
void TakeDetails(jpeg_decompress_struct &cinfo, const TIccParts &icc, TJpegHeader &header) {
  header.Cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  header.Inverted = cinfo.saw_Adobe_marker;
  TakeProfile(icc, header.Icc);
  for (size_t i = 0; i < std::size(JpegScales); ++i)
    header.Memory[i] = JpegDecodeMemory(cinfo, JpegScales[i]);
}

// The libjpeg calls, with only plain C objects between setjmp and a jump; header and icc are
// the caller's and outlive the jump.
bool ReadHeader(FILE *file, const TImageInput &input, TJpegHeader &header, TIccParts &icc, TWhat what) {
  if (!file && (!input.Data || input.Size == 0)) return false;

  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    header.Word = JpegErrorWord(error);
    return Close(cinfo, false);
  }

  jpeg_create_decompress(&cinfo);
  if (file)
    UseJpegFileSource(cinfo, file, HeaderReadBytes);
  else
    UseJpegMemorySource(cinfo, input.Data, input.Size);
  if (what != wSize) KeepFirstExifSegment(cinfo, header.Exif);
  // The colour profile's parts, within the profile's bound.
  if (what == wAll) {
    KeepIccProfileParts(cinfo, icc);
    KeepCaptionSegments(cinfo, header.Captions);
  }
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return Close(cinfo, false);
  header.Width = int(cinfo.image_width);
  header.Height = int(cinfo.image_height);
  if (what == wAll) TakeDetails(cinfo, icc, header);
  return Close(cinfo, true);
}

bool Read(FILE *file, const TImageInput &input, TJpegHeader &header, TWhat what) {
  header = TJpegHeader();
  TIccParts icc;
  if (ReadHeader(file, input, header, icc, what)) return true;
  std::string word = std::move(header.Word);
  header = TJpegHeader();
  header.Word = std::move(word);
  return false;
}

} // namespace

bool ReadJpegHeader(const TImageInput &input, TJpegHeader &header, bool withExif) {
  FILE *const file = input.Path.empty() ? nullptr : OpenSourceFile(input.Path);
  if (!input.Path.empty() && !file) {
    header = TJpegHeader();
    return false;
  }
  const bool ok = Read(file, input, header, withExif ? wExif : wSize);
  if (file) std::fclose(file);
  return ok;
}

bool ReadFullJpegHeader(FILE *file, const TImageInput &input, TJpegHeader &header) {
  return Read(file, input, header, wAll);
}

} // namespace lorvane
