#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "BitmapSink.h"
#include "JpegArenaMemory.h"
#include "JpegError.h"
#include "JpegFileSource.h"
#include "JpegHeader.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

// libjpeg's own working memory (a progressive file's coefficients) is capped as well,
// so that no header can make it allocate without bound.
constexpr long MaxJpegWorkMemory = 1L << 30;

// Adobe applications store CMYK inverted (0 is full ink); others store it plainly.
void CmykToBgr(const JSAMPLE *cmyk, uint8_t *bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[0] = uint8_t((y * k + 127) / 255);
    bgr[1] = uint8_t((m * k + 127) / 255);
    bgr[2] = uint8_t((c * k + 127) / 255);
  }
}

bool IsCmyk(const jpeg_decompress_struct &cinfo) {
  return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

bool Close(jpeg_decompress_struct &cinfo, bool result) {
  jpeg_destroy_decompress(&cinfo);
  return result;
}

// Delivers the rows to sink once the decompressor has started; false when one is missing.
bool ReadRows(jpeg_decompress_struct &cinfo, TImageRowSink &sink, const TCmykTransform *transform) {
  const bool cmyk = IsCmyk(cinfo);
  const JDIMENSION width = cinfo.output_width;
  const int rows = cinfo.rec_outbuf_height > 0 ? cinfo.rec_outbuf_height : 1;
  // Pool memory: released by jpeg_destroy_decompress on every path, jumps included.
  // libjpeg-turbo's colour conversion writes a row that starts on a 16- or 32-byte
  // boundary with non-temporal stores, which push it out of the cache just before the
  // sink reads it back: the rows start RowSkew bytes past the pool's aligned start, so
  // they are written through the cache.
  constexpr JDIMENSION RowSkew = 8;
  JSAMPARRAY aligned =
      (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                 width * JDIMENSION(cinfo.output_components) + RowSkew, JDIMENSION(rows));
  JSAMPARRAY buffer = static_cast<JSAMPARRAY>((*cinfo.mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * size_t(rows)));
  for (int i = 0; i < rows; ++i)
    buffer[i] = aligned[i] + RowSkew;
  JSAMPARRAY bgr =
      cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 3, 1)
           : nullptr;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = int(cinfo.output_scanline);
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, buffer, JDIMENSION(rows));
    if (got == 0) return false;
    for (JDIMENSION i = 0; i < got; ++i) {
      const uint8_t *row = buffer[i];
      if (cmyk) {
        if (transform)
          transform->Run(buffer[i], bgr[0], width);
        else
          CmykToBgr(buffer[i], bgr[0], width, cinfo.saw_Adobe_marker);
        row = bgr[0];
      }
      if (!sink.Row(y + int(i), row)) return false;
    }
  }
  return true;
}

// All libjpeg calls live here, with only plain C objects between setjmp and a jump, so
// no destructor is ever skipped. With an arena, the large image memory comes from it (a
// picture open on it for the whole call).
bool RunDecoder(FILE *file, const TImageInput &input, int scale, TImageRowSink &sink, TDecodeArena *arena,
                const TCmykTransform *cmyk) {
  if (file ? std::fseek(file, 0, SEEK_SET) != 0 : !input.Data || input.Size == 0) return false;

  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) return Close(cinfo, false);

  jpeg_create_decompress(&cinfo);
  if (arena) UseDecodeArena(cinfo, *arena);
  if (file)
    UseJpegFileSource(cinfo, file, DecodeReadBytes);
  else
    jpeg_mem_src(&cinfo, input.Data, static_cast<unsigned long>(input.Size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return Close(cinfo, false);

  // Refuse a bomb before libjpeg or the sink allocates for it.
  if (uint64_t(cinfo.image_width) * cinfo.image_height > MaxJpegPixels) return Close(cinfo, false);
  cinfo.mem->max_memory_to_use = MaxJpegWorkMemory;

  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(scale);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.quantize_colors = FALSE;
  cinfo.buffered_image = FALSE;
  // libjpeg has no CMYK-to-RGB conversion: take CMYK (YCCK converted) and convert here.
  cinfo.out_color_space = IsCmyk(cinfo) ? JCS_CMYK : JCS_EXT_BGR;

  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != (IsCmyk(cinfo) ? 4 : 3)) return Close(cinfo, false);
  if (!sink.Begin(int(cinfo.output_width), int(cinfo.output_height))) return Close(cinfo, false);
  if (!ReadRows(cinfo, sink, cmyk)) return Close(cinfo, false);
  jpeg_finish_decompress(&cinfo);
  return Close(cinfo, true);
}

} // namespace

bool ReadJpegSize(const TImageInput &input, int &width, int &height) {
  TJpegHeader header;
  if (!ReadJpegHeader(input, header)) return false;
  width = header.Width;
  height = header.Height;
  return true;
}

bool DecodeJpegAt(FILE *file, const TImageInput &input, int scale, TImageRowSink &sink,
                  const TCmykTransform *cmyk) {
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) return false;
  // Outside RunDecoder, so that no jump skips its destructor.
  const TDecodeArenaImage arenaImage;
  return RunDecoder(file, input, scale, sink, arenaImage.Arena(), cmyk);
}

bool DecodeJpeg(const TImageInput &input, TImageRowSink &sink) {
  FILE *const file = input.Path.empty() ? nullptr : OpenSourceFile(input.Path);
  if (!input.Path.empty() && !file) return false;
  const bool ok = DecodeJpegAt(file, input, 1, sink);
  if (file) std::fclose(file);
  return ok;
}

bool DecodeJpegBitmap(const TImageInput &input, TBitmap24 &bitmap) {
  TBitmapSink sink(bitmap);
  if (DecodeJpeg(input, sink)) return true;
  bitmap = TBitmap24();
  return false;
}

} // namespace lorvane
