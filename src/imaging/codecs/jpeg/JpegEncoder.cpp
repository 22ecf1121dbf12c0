#include "JpegEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "JpegError.h"

namespace lorvane {

namespace {

// libjpeg's memory destination: the buffer belongs to us and is freed with free().
struct TMemoryOutput {
  unsigned char *Buffer = nullptr;
  unsigned long Size = 0;
};

// All libjpeg calls live here, with only plain C objects between setjmp and a jump.
bool RunEncoder(const TBitmap24 &bitmap, int quality, const std::vector<uint8_t> &icc,
                TMemoryOutput &output) {
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &output.Buffer, &output.Size);
  cinfo.image_width = JDIMENSION(bitmap.Width());
  cinfo.image_height = JDIMENSION(bitmap.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  if (!icc.empty()) jpeg_write_icc_profile(&cinfo, icc.data(), unsigned(icc.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row type is not const, but it only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.Row(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile) {
  std::vector<uint8_t> bytes;
  if (bitmap.Empty()) return bytes;
  TMemoryOutput output;
  const bool ok = RunEncoder(bitmap, quality, iccProfile, output);
  try {
    if (ok) bytes.assign(output.Buffer, output.Buffer + output.Size);
  } catch (...) {
    bytes.clear();
  }
  std::free(output.Buffer);
  return bytes;
}

} // namespace lorvane
