#include "JpegEncoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include <jpeglib.h>
// jerror.h after jpeglib.h, which it needs.
#include <jerror.h>

#include "JpegError.h"

namespace lorvane {

namespace {

// libjpeg hands the file over in steps of this much.
constexpr size_t StepBytes = size_t(64) << 10;

uint64_t Padded16(int size) { return (uint64_t(std::max(size, 0)) + 15) / 16 * 16; }

// libjpeg's destination writing straight into the file's vector, whose capacity was reserved
// for the largest file: each step only lengthens it.
struct TVectorDestination {
  jpeg_destination_mgr Pub; // first, so libjpeg's pointer to it is a pointer to the whole
  std::vector<uint8_t> *Bytes;
};

TVectorDestination &DestinationOf(j_compress_ptr cinfo) {
  return *reinterpret_cast<TVectorDestination *>(cinfo->dest);
}

// Room for the next step; false when there is no memory for it. Never throws: libjpeg's
// frames cannot be unwound.
bool NextStep(TVectorDestination &destination) noexcept {
  std::vector<uint8_t> &bytes = *destination.Bytes;
  try {
    bytes.resize(bytes.size() + StepBytes);
  } catch (...) {
    return false;
  }
  destination.Pub.next_output_byte = bytes.data() + bytes.size() - StepBytes;
  destination.Pub.free_in_buffer = StepBytes;
  return true;
}

void InitDestination(j_compress_ptr cinfo) {
  if (!NextStep(DestinationOf(cinfo))) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

// Called when the whole step is full.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  if (!NextStep(DestinationOf(cinfo))) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  TVectorDestination &destination = DestinationOf(cinfo);
  destination.Bytes->resize(destination.Bytes->size() - destination.Pub.free_in_buffer);
}

// All libjpeg calls live here, with only plain C objects between setjmp and a jump.
bool RunEncoder(const TBitmap24 &bitmap, int quality, const std::vector<uint8_t> &icc,
                TVectorDestination &destination) {
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  destination.Pub.init_destination = InitDestination;
  destination.Pub.empty_output_buffer = EmptyOutputBuffer;
  destination.Pub.term_destination = TermDestination;
  cinfo.dest = &destination.Pub;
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

// A worker keeps the buffer of its small files from one image to the next. Freed after
// every picture, a buffer reserved for the largest file (three bytes a pixel, far more than
// the file) left the top of the heap free, glibc gave it back to the system and the next
// picture's images faulted its pages in again: a sixth of a run of small photos. Larger
// buffers are given back after each file, so a worker keeps at most this much between them.
constexpr size_t KeptBufferBytes = size_t(1) << 20;

// The calling thread's kept buffer.
std::vector<uint8_t> &KeptBuffer() {
  thread_local std::vector<uint8_t> kept;
  return kept;
}

// Encodes into bytes, reserved for the largest file first.
bool EncodeInto(const TBitmap24 &bitmap, int quality, const std::vector<uint8_t> &icc,
                std::vector<uint8_t> &bytes) {
  bytes.clear();
  try {
    // One step more than the bound: the last step is made whole before it is cut back.
    bytes.reserve(size_t(JpegFileBound(bitmap.Width(), bitmap.Height(), icc.size()) + StepBytes));
  } catch (...) {
    return false;
  }
  TVectorDestination destination{};
  destination.Bytes = &bytes;
  return RunEncoder(bitmap, quality, icc, destination);
}

// The file, its capacity its size. When the largest file fits the kept buffer, it is
// written there and copied out; otherwise into a buffer of its own, trimmed, after
// bitmapDone (which may free the pixels), so the pixels and both copies are not held at once.
template <typename TDone>
std::vector<uint8_t> EncodeTrimmed(const TBitmap24 &bitmap, int quality, const std::vector<uint8_t> &icc,
                                   TDone bitmapDone) {
  if (bitmap.Empty()) return {};
  const uint64_t reserve = JpegFileBound(bitmap.Width(), bitmap.Height(), icc.size()) + StepBytes;
  if (reserve <= KeptBufferBytes) {
    std::vector<uint8_t> &kept = KeptBuffer();
    if (!EncodeInto(bitmap, quality, icc, kept)) return {};
    try {
      return std::vector<uint8_t>(kept.begin(), kept.end());
    } catch (...) {
      return {};
    }
  }
  std::vector<uint8_t> bytes;
  if (!EncodeInto(bitmap, quality, icc, bytes)) return {};
  bitmapDone();
  bytes.shrink_to_fit();
  return bytes;
}

} // namespace

uint64_t JpegFileBound(int width, int height, size_t iccBytes) {
  // jpeg_write_icc_profile's markers carry 65519 bytes of the profile each, after 18 of
  // their own (marker, length, "ICC_PROFILE", number and count).
  const uint64_t iccMarkers = (uint64_t(iccBytes) + 65518) / 65519;
  return 3 * Padded16(width) * Padded16(height) + 2048 + iccBytes + 18 * iccMarkers;
}

uint64_t JpegEncodeMemory(int width, int height, size_t iccBytes) {
  // libjpeg's main buffer holds a row of MCUs (16 luma rows, 8 of each chroma) and the
  // colour conversion two rows of each component: measured 31 - 35 bytes a column for wide
  // pictures, 23 KiB in all for narrow ones (tables, the Huffman coder, the objects).
  return JpegFileBound(width, height, iccBytes) + StepBytes + 48 * Padded16(width) + (uint64_t(64) << 10);
}

std::vector<uint8_t> EncodeJpeg(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile) {
  return EncodeTrimmed(bitmap, quality, iccProfile, [] {});
}

std::vector<uint8_t> EncodeJpeg(TBitmap24 &&bitmap, int quality, const std::vector<uint8_t> &iccProfile) {
  TBitmap24 pixels = std::exchange(bitmap, TBitmap24());
  return EncodeTrimmed(pixels, quality, iccProfile, [&pixels] { pixels = TBitmap24(); });
}

} // namespace lorvane
