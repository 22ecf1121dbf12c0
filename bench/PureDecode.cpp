/*
 * Decodes one JPEG file with libjpeg into a single reused row buffer and keeps no pixels, so its
 * cost is the decode itself. Every exit after the file opens destroys the decompressor and closes
 * the file; a libjpeg failure gets there by jumping back to the setjmp point.
 */
#include "PureDecode.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "ExifOrientation.h"
#include "JpegError.h"

namespace lorvane::bench {

bool PureDecode(const std::string &path, bool readOrientation, int scaleDenom, int scaleNum) {
  FILE *const file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // Zeroed so the error path can destroy it even if creation fails: jpeg_destroy skips a null
  // memory manager.
  jpeg_decompress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  // Has to come before jpeg_read_header, which otherwise skips APP1 and leaves marker_list empty.
  if (readOrientation) jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  volatile int orientation = OrientationUpright; // kept, so the read is not optimised away
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1) orientation = ExifOrientation(m->data, m->data_length);
  (void)orientation;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.out_color_space = JCS_EXT_BGR;
  cinfo.scale_num = unsigned(scaleNum);
  cinfo.scale_denom = unsigned(scaleDenom);
  jpeg_start_decompress(&cinfo);
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
  while (cinfo.output_scanline < cinfo.output_height)
    jpeg_read_scanlines(&cinfo, row, 1);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return true;
}

} // namespace lorvane::bench
