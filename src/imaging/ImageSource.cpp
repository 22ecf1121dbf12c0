#include "ImageSource.h"

#include <cstdio>
#include <cstring>
#include <utility>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "BitmapSink.h"
#include "CmykTransform.h"
#include "ExifOrientation.h"
#include "JpegDecoder.h"
#include "JpegHeader.h"
#include "SourceFile.h"

namespace lorvane {

namespace {

// The JPEG codec: the file stays open from the header to the last decode, so a photo is
// opened once for its estimate and its rows.
class TJpegSource final : public TImageSource {
public:
  TJpegSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~TJpegSource() override {
    if (FFile) std::fclose(FFile);
  }
  TJpegSource(const TJpegSource &) = delete;
  TJpegSource &operator=(const TJpegSource &) = delete;

  bool ReadHeader() {
    TJpegHeader header;
    if (!ReadFullJpegHeader(FFile, FInput, header)) return false;
    FHeader.Width = header.Width;
    FHeader.Height = header.Height;
    if (!header.Exif.empty()) {
      FHeader.Orientation = ExifOrientation(header.Exif.data(), header.Exif.size());
      FHeader.DateTaken = ExifDateTaken(header.Exif.data(), header.Exif.size());
    }
    FHeader.IccProfile = std::move(header.Icc);
    FHeader.Cmyk = header.Cmyk;
    // An ink picture with its own CMYK profile is converted through it; without one (or
    // with one Little CMS cannot read) by the plain formula.
    if (header.Cmyk) FCmyk = TCmykTransform::Create(FHeader.IccProfile, header.Inverted);
    std::memcpy(FHeader.Memory, header.Memory, sizeof FHeader.Memory);
    return true;
  }

  bool ReadRows(int scale, TImageRowSink &sink) override {
    return DecodeJpegAt(FFile, FInput, scale, sink, FCmyk.get());
  }

private:
  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  std::unique_ptr<TCmykTransform> FCmyk;
};

} // namespace

int TImageHeader::DisplayWidth() const { return SwapsSides(Orientation) ? Height : Width; }
int TImageHeader::DisplayHeight() const { return SwapsSides(Orientation) ? Width : Height; }

uint64_t TImageHeader::MemoryAt(int scale) const {
  for (size_t i = 0; i < std::size(DecodeScales); ++i)
    if (DecodeScales[i] == scale) return Memory[i];
  return Memory[0];
}

std::unique_ptr<TImageSource> OpenImageSource(const TImageInput &input) {
  FILE *const file = input.Path.empty() ? nullptr : OpenSourceFile(input.Path);
  if (input.Path.empty() ? !input.Data || input.Size == 0 : !file) return nullptr;
  auto source = std::make_unique<TJpegSource>(file, input);
  if (!source->ReadHeader()) return nullptr;
  return source;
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

long ImageCodecVersion() {
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
  return LIBJPEG_TURBO_VERSION_NUMBER;
#else
  return JPEG_LIB_VERSION;
#endif
}

} // namespace lorvane
