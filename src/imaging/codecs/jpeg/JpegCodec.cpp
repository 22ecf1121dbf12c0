#include "JpegCodec.h"

#include <cstdio>
#include <string>
#include <utility>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "CmykTransform.h"
#include "EmbeddedCaption.h"
#include "ExifOrientation.h"
#include "JpegDecoder.h"
#include "JpegHeader.h"

namespace lorvane {

namespace {

// The file stays open from the header to the last decode, so a photo is opened once for
// its estimate and its rows.
class TJpegSource final : public TImageSource {
public:
  TJpegSource(FILE *file, const TImageInput &input) : FFile(file), FInput(input) {}
  ~TJpegSource() override {
    if (FFile) std::fclose(FFile);
  }
  TJpegSource(const TJpegSource &) = delete;
  TJpegSource &operator=(const TJpegSource &) = delete;

  bool ReadHeader(TReadRefusal &refusal) {
    TJpegHeader header;
    if (!ReadFullJpegHeader(FFile, FInput, header)) {
      refusal = TReadRefusal::Damaged(header.Word);
      return false;
    }
    FHeader.Width = header.Width;
    FHeader.Height = header.Height;
    if (!header.Exif.empty()) {
      FHeader.Orientation = ExifOrientation(header.Exif.data(), header.Exif.size());
      FHeader.DateTaken = ExifDateTaken(header.Exif.data(), header.Exif.size());
      FHeader.DateOffset = ExifDateOffset(header.Exif.data(), header.Exif.size());
      FHeader.Camera = ExifCameraFacts(header.Exif.data(), header.Exif.size());
      FHeader.ContentIdentifier = ExifAppleContentIdentifier(header.Exif.data(), header.Exif.size());
      FThumbnail = ExifThumbnail(header.Exif.data(), header.Exif.size());
    }
    FHeader.Caption = EmbeddedCaption({header.Captions.Xmp, header.Captions.Photoshop, header.Exif});
    FHeader.IccProfile = std::move(header.Icc);
    // An ink picture with its own CMYK profile is converted through it; without one (or
    // with one Little CMS cannot read) by the plain formula.
    if (header.Cmyk) {
      FCmyk = TCmykTransform::Create(FHeader.IccProfile, header.Inverted);
      // Either way the rows come out as sRGB: an RGB profile in an ink picture describes
      // none of them, and goes with none of its images.
      if (!IsCmykProfile(FHeader.IccProfile)) FHeader.IccProfile.clear();
    }
    for (size_t i = 0; i < std::size(JpegScales); ++i)
      FHeader.Scales.push_back({JpegScales[i], header.Memory[i]});
    return true;
  }

  bool ReadRows(const TDecodeRequest &request, TImageRowSink &sink) override {
    FRefusal = TReadRefusal();
    std::string word;
    if (DecodeJpegAt(FFile, FInput, request.Scale, sink, FCmyk.get(), &word)) return true;
    // No word: the sink stopped it, or the picture is too large (the caller knows its size).
    return word.empty() ? false : Refuse(TReadRefusal::Damaged(word));
  }

  // The EXIF thumbnail is stored as the picture is, and its own stream says no orientation.
  std::unique_ptr<TImageSource> OpenEmbeddedThumbnail() override {
    if (FThumbnail.empty()) return nullptr;
    auto thumbnail =
        std::make_unique<TJpegSource>(nullptr, TImageInput::Memory(FThumbnail.data(), FThumbnail.size()));
    TReadRefusal refusal;
    if (!thumbnail->ReadHeader(refusal)) return nullptr;
    thumbnail->FHeader.Orientation = FHeader.Orientation;
    return thumbnail;
  }

private:
  FILE *const FFile; // null for bytes in memory
  const TImageInput FInput;
  std::unique_ptr<TCmykTransform> FCmyk;
  std::vector<uint8_t> FThumbnail; // the EXIF thumbnail's JPEG stream
};

// Every JPEG stream starts with its SOI marker; libjpeg reads nothing else.
bool Sniff(const uint8_t *head, size_t size) { return size >= 2 && head[0] == 0xFF && head[1] == 0xD8; }

std::unique_ptr<TImageSource> Open(FILE *file, const TImageInput &input, TReadRefusal &refusal) {
  auto source = std::make_unique<TJpegSource>(file, input);
  if (!source->ReadHeader(refusal)) return nullptr;
  return source;
}

std::string Version() {
#ifdef LIBJPEG_TURBO_VERSION_NUMBER
  return "libjpeg " + std::to_string(LIBJPEG_TURBO_VERSION_NUMBER);
#else
  return "libjpeg " + std::to_string(JPEG_LIB_VERSION);
#endif
}

constexpr const char *Extensions[] = {".jpg", ".jpeg"};

} // namespace

const TCodec JpegCodec = {"jpeg", Sniff, Extensions, JpegScales, Open, true, Version};

} // namespace lorvane
