#include "Codec.h"

#include "heif/HeifCodec.h"
#include "jpeg/JpegCodec.h"
#include "png/PngCodec.h"
#include "webp/WebpCodec.h"

namespace lorvane {

std::span<const TCodec *const> CodecTable() {
  static const TCodec *const table[] = {&JpegCodec, &PngCodec, &WebpCodec, &HeifCodec, &AvifCodec};
  return table;
}

const TCodec *SniffCodec(const uint8_t *head, size_t size) {
  for (const TCodec *codec : CodecTable())
    if (codec->Sniff(head, size)) return codec;
  return nullptr;
}

} // namespace lorvane
