#pragma once
// JPEG decoding through libjpeg at full scale or reduced (1/2, 1/4, 1/8), integer DCT,
// fancy upsampling, to 24-bit rows (blue, green, red). Never ends the process: every libjpeg error becomes a
// failed result.
#include <cstddef>
#include <cstdint>
#include <string>

#include <cstdio>

#include "Bitmap24.h"
#include "CmykTransform.h"
#include "ImageSource.h"

namespace lorvane {

// The scales libjpeg decodes at: 1/1, 1/2, 1/4, 1/8 of each side.
inline constexpr int JpegScales[] = {1, 2, 4, 8};

// Reads the picture's size from the header alone. False when the data is no readable
// JPEG header.
bool ReadJpegSize(const TImageInput &input, int &width, int &height);

// Decodes from file (rewound to its start) or, when file is null, from input's bytes, at
// 1/scale (one of JpegScales). The JPEG codec behind TImageSource.
// An ink picture goes through cmyk when given, else through the plain formula. When libjpeg
// stops at an error, word gets its text (JpegErrorWord).
bool DecodeJpegAt(FILE *file, const TImageInput &input, int scale, TImageRowSink &sink,
                  const TCmykTransform *cmyk = nullptr, std::string *word = nullptr);

// Decodes the whole picture into sink. True only when every row was delivered: a
// damaged, truncated (premature end of data), empty or non-JPEG input, a picture over
// MaxImagePixels or a sink that stops gives false.
bool DecodeJpeg(const TImageInput &input, TImageRowSink &sink);

// Decodes the whole picture into a 24-bit bitmap; false (and an empty bitmap) on failure.
bool DecodeJpegBitmap(const TImageInput &input, TBitmap24 &bitmap);

} // namespace lorvane
