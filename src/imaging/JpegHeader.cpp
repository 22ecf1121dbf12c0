/*
 * Reads a JPEG's header through libjpeg without decoding pixels, filling in as much as the caller
 * asks for. Both public functions go through Read, which leaves an empty header on failure.
 * ReadJpegHeader opens and closes its own file, while ReadFullJpegHeader works on the caller's
 * handle and leaves it open.
 */
#include "JpegHeader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "DecodeMemory.h"
#include "JpegError.h"
#include "JpegFileSource.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

// Each level includes the one before: wAll also keeps the EXIF segment, because ReadHeader tests
// for anything but wSize.
enum TWhat { wSize, wExif, wAll };

bool Close(jpeg_decompress_struct &cinfo, bool result) {
  jpeg_destroy_decompress(&cinfo);
  return result;
}

// What the header holds beyond the size, from a header libjpeg has read.
void TakeDetails(jpeg_decompress_struct &cinfo, TJpegHeader &header) {
  header.Cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  for (size_t i = 0; i < std::size(DecodeScales); ++i)
    header.Memory[i] = JpegDecodeMemory(cinfo, DecodeScales[i]);
}

// The libjpeg calls, with only plain C objects between setjmp and a jump; header is the
// caller's and outlives the jump.
bool ReadHeader(FILE *file, const TImageInput &input, TJpegHeader &header, TWhat what) {
  if (!file && (!input.Data || input.Size == 0)) return false;

  jpeg_decompress_struct cinfo;
  // Zeroed so that Close works even when jpeg_create_decompress itself fails and jumps: destroying
  // a struct with a null memory manager does nothing.
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) return Close(cinfo, false);

  jpeg_create_decompress(&cinfo);
  if (file)
    UseJpegFileSource(cinfo, file, HeaderReadBytes);
  else
    UseJpegMemorySource(cinfo, input.Data, input.Size);
  // Has to stand between creation, which resets the struct, and jpeg_read_header, which walks the
  // markers.
  if (what != wSize) KeepFirstExifSegment(cinfo, header.Exif);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return Close(cinfo, false);
  header.Width = int(cinfo.image_width);
  header.Height = int(cinfo.image_height);
  // Runs before Close, since the details are taken from the live decompressor.
  if (what == wAll) TakeDetails(cinfo, header);
  return Close(cinfo, true);
}

bool Read(FILE *file, const TImageInput &input, TJpegHeader &header, TWhat what) {
  header = TJpegHeader();
  if (ReadHeader(file, input, header, what)) return true;
  // A failure can come after part of the header was filled in, so it is emptied again.
  header = TJpegHeader();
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
