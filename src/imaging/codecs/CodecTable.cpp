#include "Codec.h"

#include <array>
#include <iterator>

#include "gif/GifCodec.h"
#include "heif/HeifCodec.h"
#include "jpeg/JpegCodec.h"
#include "png/PngCodec.h"
#include "webp/WebpCodec.h"

namespace lorvane {

namespace {

// One row a format, in the order their sniffs are tried, with the name the texts give it.
struct TTableRow {
  const TCodec *Codec;
  const char *DisplayName;
};
constexpr TTableRow Rows[] = {
    {&JpegCodec, "JPEG"},      {&PngCodec, "PNG"},   {&WebpCodec, "WebP"},
    {&HeifCodec, "HEIC/HEIF"}, {&AvifCodec, "AVIF"}, {&GifCodec, "GIF"},
};

constexpr auto Table = [] {
  std::array<const TCodec *, std::size(Rows)> codecs{};
  for (size_t i = 0; i < codecs.size(); ++i)
    codecs[i] = Rows[i].Codec;
  return codecs;
}();

} // namespace

std::span<const TCodec *const> CodecTable() { return Table; }

const char *CodecDisplayName(const TCodec &codec) {
  for (const TTableRow &row : Rows)
    if (row.Codec == &codec) return row.DisplayName;
  return "";
}

const TCodec *SniffCodec(const uint8_t *head, size_t size) {
  for (const TCodec *codec : CodecTable())
    if (codec->Sniff(head, size)) return codec;
  return nullptr;
}

} // namespace lorvane
