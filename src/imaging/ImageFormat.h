#pragma once
// The formats the images a run makes are written in: JPEG (the table page's, and what a
// page links in place of a source browsers do not show), WebP and AVIF (the gallery's).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap24.h"

namespace lorvane {

enum class TImageFormat { Jpeg, Webp, Avif };

// How hard an encoder works for fewer bytes: Full for the images a page's first screen loads
// (its thumbnails), Quick for those opened one at a time (the display images), where the
// time counts more than the bytes. JPEG's encoder has one effort.
enum class TEncodeEffort { Full, Quick };

// ".jpg", ".webp", ".avif".
const char *ImageFormatExtension(TImageFormat format);
// "JPEG", "WebP", "AVIF".
const char *ImageFormatName(TImageFormat format);

// The name of the files made in format from a source: a JPEG source keeps its name for JPEG
// files; any other gets its whole name plus the format's extension ("IMG_0001.HEIC.jpg",
// "a.jpg.webp"), so no two sources share one and the source's name is the image's without
// the extension.
std::string ImageOutputName(const std::string &sourceName, TImageFormat format);

// This build's libraries can write the format: JPEG and WebP always, AVIF when the installed
// libheif has an AV1 encoder (asked at run time; libheif may be built without one).
bool CanEncodeImages(TImageFormat format);
// Tests stand in a libheif without an AV1 encoder: while pretend is set, CanEncodeImages is
// false for AVIF.
void PretendNoAvifEncoder(bool pretend);

// The quality a format is written at for the look JPEG has at jpegQuality (1..100): equal
// SSIM on photographs.
int FormatQuality(TImageFormat format, int jpegQuality);

// The bitmap (BGR) as a file of the format at the look of jpegQuality (FormatQuality),
// carrying iccProfile when one is given; empty for an empty bitmap or any failure. Never throws.
std::vector<uint8_t> EncodeImage(TImageFormat format, const TBitmap24 &bitmap, int jpegQuality,
                                 const std::vector<uint8_t> &iccProfile = {},
                                 TEncodeEffort effort = TEncodeEffort::Full);
// The same, freeing the bitmap as soon as the encoder holds what it needs of it.
std::vector<uint8_t> EncodeImage(TImageFormat format, TBitmap24 &&bitmap, int jpegQuality,
                                 const std::vector<uint8_t> &iccProfile = {},
                                 TEncodeEffort effort = TEncodeEffort::Full);

// The most memory EncodeImage takes beside the bitmap's pixels while it runs, and the largest
// file it makes, for a width x height bitmap with a profile of iccBytes.
uint64_t ImageEncodeMemory(TImageFormat format, int width, int height, size_t iccBytes);
uint64_t ImageFileBound(TImageFormat format, int width, int height, size_t iccBytes);

} // namespace lorvane
