#pragma once
// A clip's poster as a picture source, so that its thumbnails and display image are made
// by the same resampler as a photo's: the header is the clip's picture (the coded size as
// stored, the display matrix's turn as the EXIF orientation), the rows its poster frame.
#include <memory>

#include "ClipHeader.h"
#include "ClipInput.h"
#include "ImageSource.h"
#include "ReadRefusal.h"

namespace lorvane {

// Where the poster is: the first keyframe at or after one second, or the first frame of a
// clip shorter than two seconds (whose second would be near its end).
inline constexpr double PosterSeconds = 1.0;
inline constexpr double PosterFromStartBelowSeconds = 2.0;

// The clip's poster source: decodes at scales 1, 2, 4 and 8 (the whole frame is decoded and
// converted to the scaled size with a bicubic filter), with request.Threads decoder threads.
// A clip whose frame at the poster's time does not decode gives its first frame that does;
// one with none refuses Damaged with FFmpeg's word. nullptr with why when ReadClipHeader
// refuses the input. Bytes in memory must outlive the source.
std::unique_ptr<TImageSource> OpenClipPoster(const TClipInput &input, TReadRefusal &why);

// The same, with the clip's header read already.
std::unique_ptr<TImageSource> OpenClipPoster(const TClipInput &input, const TClipHeader &clip);

} // namespace lorvane
