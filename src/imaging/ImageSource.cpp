/*
 * Opens a picture from a path or a memory block by matching its leading bytes to a codec, and
 * builds the header-only and full-bitmap reads on that. Each of these reads opens the input afresh
 * and drops the source on return, so nothing is shared between calls. A null source stands for
 * every failure to open.
 */
#include "ImageSource.h"

#include <cstdio>

#include "BitmapSink.h"
#include "Codec.h"
#include "ExifOrientation.h"
#include "SourceFile.h"

namespace lorvane {

int TImageHeader::DisplayWidth() const { return SwapsSides(Orientation) ? Height : Width; }
int TImageHeader::DisplayHeight() const { return SwapsSides(Orientation) ? Width : Height; }

uint64_t TImageHeader::MemoryAt(int scale) const {
  for (const TDecodeScale &s : Scales)
    if (s.Scale == scale) return s.Memory;
  // A scale not listed gets the first entry's figure: with scales 1, 2 and 4, asking for 3 gives
  // the memory of 1.
  return Scales.empty() ? 0 : Scales.front().Memory;
}

std::unique_ptr<TImageSource> OpenImageSource(const TImageInput &input) {
  if (input.Path.empty()) {
    if (!input.Data || input.Size == 0) return nullptr;
    const TCodec *codec = SniffCodec(input.Data, input.Size < SniffBytes ? input.Size : SniffBytes);
    return codec ? codec->Open(nullptr, input) : nullptr;
  }
  FILE *const file = OpenSourceFile(input.Path);
  if (!file) return nullptr;
  uint8_t head[SniffBytes];
  const size_t got = std::fread(head, 1, sizeof head, file);
  const TCodec *codec = SniffCodec(head, got);
  // Sniffing moved the read position, so the file is rewound for the codec to start at byte 0.
  if (!codec || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  // The handle passes to the codec here; this function closes it only on the paths above.
  return codec->Open(file, input);
}

bool ReadImageHeader(const TImageInput &input, TImageHeader &header) {
  const std::unique_ptr<TImageSource> source = OpenImageSource(input);
  header = source ? source->Header() : TImageHeader();
  return source != nullptr;
}

bool DecodeImageBitmap(const TImageInput &input, TBitmap24 &bitmap) {
  const std::unique_ptr<TImageSource> source = OpenImageSource(input);
  TBitmapSink sink(bitmap);
  if (source && source->ReadRows(1, sink)) return true;
  bitmap = TBitmap24();
  return false;
}

std::string ImageCodecVersions() {
  std::string versions;
  // Each library once, though it may read several formats.
  for (const TCodec *codec : CodecTable()) {
    const std::string version = codec->Version();
    if (versions.find(version) == std::string::npos) versions += (versions.empty() ? "" : " ") + version;
  }
  return versions;
}

} // namespace lorvane
