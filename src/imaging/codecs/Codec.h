#pragma once
// One entry of the codec table: how a picture format is recognised by its first bytes and by
// its name, how a source of it is opened, the scales it decodes at and the library behind it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "ImageSource.h"

namespace lorvane {

// How many leading bytes a sniff is given (fewer for a shorter input).
inline constexpr size_t SniffBytes = 32;

struct TCodec {
  const char *Name; // "jpeg"
  // True when the leading bytes are this format's.
  bool (*Sniff)(const uint8_t *head, size_t size);
  // The name endings the folder listing shows, lower case with their dot.
  std::span<const char *const> Extensions;
  // The scales (1/scale of each side) a source of this format can decode at, finest first.
  std::span<const int> Scales;
  // Reads the header of an input whose leading bytes matched: file is open at its start
  // (null for bytes in memory) and the source owns it from here on, failed or not. Null when
  // the header is unreadable or announces what is not read, and refusal says why.
  std::unique_ptr<TImageSource> (*Open)(FILE *file, const TImageInput &input, TReadRefusal &refusal);
  // Browsers show files of this format as they are; otherwise a page links a JPEG made from one.
  bool ShownByBrowsers;
  // The library and its version, for the record of output made with it: "libjpeg 2001005".
  std::string (*Version)();
};

// Every codec, in the order their sniffs are tried.
std::span<const TCodec *const> CodecTable();

// The format's name as people know it, for the texts that list the formats: "JPEG",
// "HEIC/HEIF". Empty for a codec that is not in the table.
const char *CodecDisplayName(const TCodec &codec);

// The codec whose sniff matches the leading bytes; null for none.
const TCodec *SniffCodec(const uint8_t *head, size_t size);

} // namespace lorvane
