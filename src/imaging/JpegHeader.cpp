#include "JpegHeader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "JpegError.h"
#include "JpegFileSource.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

bool Close(jpeg_decompress_struct &cinfo, FILE *file, bool result) {
  jpeg_destroy_decompress(&cinfo);
  if (file) std::fclose(file);
  return result;
}

// The libjpeg calls, with only plain C objects between setjmp and a jump; exif is the
// caller's and outlives the jump.
bool ReadHeader(const TJpegInput &input, int &width, int &height, std::vector<uint8_t> *exif) {
  FILE *const file = input.Path.empty() ? nullptr : OpenSourceFile(input.Path);
  if (input.Path.empty() ? !input.Data || input.Size == 0 : !file) return false;

  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) return Close(cinfo, file, false);

  jpeg_create_decompress(&cinfo);
  if (file)
    UseJpegFileSource(cinfo, file, HeaderReadBytes);
  else
    UseJpegMemorySource(cinfo, input.Data, input.Size);
  if (exif) KeepFirstExifSegment(cinfo, *exif);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return Close(cinfo, file, false);
  width = int(cinfo.image_width);
  height = int(cinfo.image_height);
  return Close(cinfo, file, true);
}

} // namespace

bool ReadJpegHeader(const TJpegInput &input, TJpegHeader &header, bool withExif) {
  header = TJpegHeader();
  if (ReadHeader(input, header.Width, header.Height, withExif ? &header.Exif : nullptr)) return true;
  header = TJpegHeader();
  return false;
}

} // namespace lorvane
