#pragma once
// JPEG encoding through libjpeg: jpeg_set_defaults, then jpeg_set_quality with
// force-baseline on; baseline, not progressive, three colour components.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Bitmap24.h"

namespace lorvane {

// The JPEG file's bytes; empty for an empty bitmap or any libjpeg error. libjpeg holds
// the quality to 1..100.
// With iccProfile, the file carries it in APP2 markers, as libjpeg writes them.
// The file is written into memory reserved for the largest it can be (JpegFileBound), so no
// buffer is copied as it grows, and handed back at its size: while the bitmap lives, the
// reserved file and its copy are held together for a moment. A thread keeps that memory for
// its next file while it is at most 1 MiB (a 640 x 480 picture's), so a run of small pictures
// does not give the heap back and fault it in again for every one.
std::vector<uint8_t> EncodeJpeg(const TBitmap24 &bitmap, int quality,
                                const std::vector<uint8_t> &iccProfile = {});
// The same, freeing the bitmap: a large image's before its file is trimmed, so its pixels
// and both copies of its file are never held at once.
std::vector<uint8_t> EncodeJpeg(TBitmap24 &&bitmap, int quality, const std::vector<uint8_t> &iccProfile = {});

// The largest file EncodeJpeg makes of a width x height bitmap with a profile of iccBytes:
// at 4:2:0, two bytes for each of the padded picture's one and a half samples a pixel (a
// coefficient and its code, as libjpeg-turbo's own bound for its buffers), the headers and
// the profile's markers.
uint64_t JpegFileBound(int width, int height, size_t iccBytes);
// The most memory EncodeJpeg takes beside the bitmap's pixels while it runs: the reserved
// file and libjpeg's rows and tables. The trim's copy comes on top (see EncodeJpeg).
uint64_t JpegEncodeMemory(int width, int height, size_t iccBytes);

} // namespace lorvane
