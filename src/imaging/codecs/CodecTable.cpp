#include "Codec.h"

#include "jpeg/JpegCodec.h"

namespace lorvane {

std::span<const TCodec *const> CodecTable() {
  static const TCodec *const table[] = {&JpegCodec};
  return table;
}

const TCodec *SniffCodec(const uint8_t *head, size_t size) {
  for (const TCodec *codec : CodecTable())
    if (codec->Sniff(head, size)) return codec;
  return nullptr;
}

} // namespace lorvane
