#include "DecodeMemory.h"

#include <cstring>
#include <jpeglib.h>

#include "JpegError.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

uint64_t RoundUp(uint64_t value, uint64_t step) {
  return step == 0 ? value : (value + step - 1) / step * step;
}

// The estimate from a header that libjpeg has read.
uint64_t FromHeader(jpeg_decompress_struct &cinfo) {
  const uint64_t width = cinfo.image_width;
  const uint64_t maxV = uint64_t(cinfo.max_v_samp_factor > 0 ? cinfo.max_v_samp_factor : 1);
  const bool wholeImage = jpeg_has_multiple_scans(&cinfo);
  uint64_t bytes = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info &comp = cinfo.comp_info[c];
    const uint64_t blocksWide = RoundUp(comp.width_in_blocks, uint64_t(comp.h_samp_factor));
    const uint64_t blocksHigh = RoundUp(comp.height_in_blocks, uint64_t(comp.v_samp_factor));
    // All coefficients of the picture, held until the last scan is in.
    if (wholeImage) bytes += blocksWide * blocksHigh * sizeof(JBLOCK);
    // The sample rows of one MCU row with the context rows above and below (three MCU rows),
    // and the upsampled rows of the component at the output width.
    bytes += blocksWide * DCTSIZE * uint64_t(comp.v_samp_factor) * DCTSIZE * 3;
    bytes += RoundUp(width, 32) * maxV * 2;
  }
  // Colour-converted rows, the thumbnail maker's width pass and its few rows, and what
  // libjpeg keeps besides (tables, Huffman state, pools).
  bytes += RoundUp(width, 32) * 4 * maxV * DCTSIZE;
  bytes += uint64_t(1) << 20;
  return bytes;
}

} // namespace

uint64_t EstimateDecodeMemory(const TJpegInput &input) {
  FILE *const file = input.Path.empty() ? nullptr : OpenSourceFile(input.Path);
  if (input.Path.empty() ? !input.Data || input.Size == 0 : !file) return 0;

  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  volatile uint64_t bytes = 0; // kept across the jump
  if (setjmp(error.Jump) == 0) {
    jpeg_create_decompress(&cinfo);
    if (file)
      jpeg_stdio_src(&cinfo, file);
    else
      jpeg_mem_src(&cinfo, input.Data, static_cast<unsigned long>(input.Size));
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) bytes = FromHeader(cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  if (file) std::fclose(file);
  return bytes;
}

} // namespace lorvane
