#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include <algorithm>
#include <unistd.h>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "BitmapSink.h"
#include "JpegArenaMemory.h"
#include "JpegError.h"
#include "JpegFileSource.h"
#include "JpegHeader.h"
#include "JpegScanWalk.h"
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

// Scans a progressive stream may leave out at most; a stream with more is read whole.
constexpr int MaxUnusedRanges = 64;
constexpr size_t WalkBlockBytes = 65536;

int ScaledBlockSize(const jpeg_component_info &component) {
#if JPEG_LIB_VERSION >= 70
  return std::max(component.DCT_h_scaled_size, component.DCT_v_scaled_size);
#else
  return component.DCT_scaled_size;
#endif
}

size_t ReadFileAt(void *context, uint64_t offset, uint8_t *buffer, size_t size) {
  const ssize_t got = pread(fileno(static_cast<FILE *>(context)), buffer, size, off_t(offset));
  return got > 0 ? size_t(got) : 0;
}

size_t ReadMemoryAt(void *context, uint64_t offset, uint8_t *buffer, size_t size) {
  const TImageInput &input = *static_cast<const TImageInput *>(context);
  if (offset >= input.Size) return 0;
  const size_t count = std::min(size, size_t(input.Size - offset));
  std::memcpy(buffer, input.Data + offset, count);
  return count;
}

// A progressive picture at 1/8 scale: the components libjpeg turns into one pixel a
// block use their DC coefficients alone, so their AC scans are left unread. Those
// coefficients are then missing, so block smoothing (which guesses them for a partial
// file) is turned off: with every coefficient the IDCT uses present, the rows are the
// same as from the whole file. A damaged or truncated stream is read whole, as before.
void LeaveOutUnusedScans(jpeg_decompress_struct &cinfo, FILE *file, const TImageInput &input) {
  jpeg_calc_output_dimensions(&cinfo);
  bool dcOnly[256] = {};
  bool notDcOnly[256] = {};
  bool any = false;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info &component = cinfo.comp_info[i];
    const int id = component.component_id & 0xFF;
    (ScaledBlockSize(component) == 1 ? dcOnly : notDcOnly)[id] = true;
  }
  for (int id = 0; id < 256; ++id) {
    dcOnly[id] = dcOnly[id] && !notDcOnly[id];
    any = any || dcOnly[id];
  }
  if (!any) return;
  auto common = reinterpret_cast<j_common_ptr>(&cinfo);
  auto *ranges = static_cast<TByteRange *>(
      (*cinfo.mem->alloc_small)(common, JPOOL_IMAGE, sizeof(TByteRange) * MaxUnusedRanges));
  auto *block = static_cast<uint8_t *>((*cinfo.mem->alloc_small)(common, JPOOL_IMAGE, WalkBlockBytes));
  const TScanWalkInput walk{file ? ReadFileAt : ReadMemoryAt,
                            file ? static_cast<void *>(file) : const_cast<TImageInput *>(&input), dcOnly,
                            block, WalkBlockBytes};
  const int count = FindUnusedScans(walk, ranges, MaxUnusedRanges);
  if (count > 0 && LeaveOutRanges(cinfo, ranges, count)) cinfo.do_block_smoothing = FALSE;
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
                const TCmykTransform *cmyk, std::string *word) {
  if (file ? std::fseek(file, 0, SEEK_SET) != 0 : !input.Data || input.Size == 0) return false;

  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    if (word) *word = JpegErrorWord(error);
    return Close(cinfo, false);
  }

  jpeg_create_decompress(&cinfo);
  if (arena) UseDecodeArena(cinfo, *arena);
  if (file)
    UseJpegFileSource(cinfo, file, DecodeReadBytes);
  else
    UseJpegMemorySource(cinfo, input.Data, input.Size);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return Close(cinfo, false);

  // Refuse a bomb before libjpeg or the sink allocates for it.
  if (uint64_t(cinfo.image_width) * cinfo.image_height > MaxImagePixels) return Close(cinfo, false);
  cinfo.mem->max_memory_to_use = MaxJpegWorkMemory;

  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(scale);
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.quantize_colors = FALSE;
  cinfo.buffered_image = FALSE;
  if (cinfo.progressive_mode && scale == 8) LeaveOutUnusedScans(cinfo, file, input);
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
                  const TCmykTransform *cmyk, std::string *word) {
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) return false;
  // Outside RunDecoder, so that no jump skips its destructor.
  const TDecodeArenaImage arenaImage;
  return RunDecoder(file, input, scale, sink, arenaImage.Arena(), cmyk, word);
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
