#include "DecodeMemory.h"

namespace lorvane {

namespace {

uint64_t RoundUp(uint64_t value, uint64_t step) {
  return step == 0 ? value : (value + step - 1) / step * step;
}

} // namespace

uint64_t JpegDecodeMemory(jpeg_decompress_struct &cinfo, int scale) {
  const uint64_t step = uint64_t(scale < 1 ? 1 : scale);
  // The output width, and the samples each 8x8 block gives at this scale.
  const uint64_t width = (cinfo.image_width + step - 1) / step;
  const uint64_t blockSide = DCTSIZE / step;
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
    bytes += blocksWide * blockSide * uint64_t(comp.v_samp_factor) * blockSide * 3;
    bytes += RoundUp(width, 32) * maxV * 2;
  }
  // Colour-converted rows, the thumbnail maker's width pass and its few rows, and what
  // libjpeg keeps besides (tables, Huffman state, pools).
  bytes += RoundUp(width, 32) * 4 * maxV * blockSide;
  bytes += uint64_t(1) << 20;
  return bytes;
}

} // namespace lorvane
