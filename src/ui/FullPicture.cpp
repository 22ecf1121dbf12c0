#include "FullPicture.h"

#include <QTransform>
#include <unistd.h>

#include "ImageSource.h"

namespace lorvane {

TFullPicture TFullPicture::Of(const TThumbnailResult &result) {
  // A file gone since it was decoded leaves no full picture; only its name is looked up.
  if (!result.Ok || ::access(result.FileName.c_str(), R_OK) != 0) return TFullPicture();
  return TFullPicture{result.FileName, result.ImageWidth, result.ImageHeight, result.Orientation};
}

TFullPicture TFullPicture::OfFile(const std::string &path) {
  TImageHeader header;
  if (!ReadImageHeader(TImageInput::File(path), header)) return TFullPicture();
  return TFullPicture{path, header.DisplayWidth(), header.DisplayHeight(), header.Orientation};
}

QImage OrientImage(const QImage &stored, int orientation) {
  // A quarter turn clockwise in the image's coordinates (y down).
  const QTransform quarter = QTransform().rotate(90);
  switch (orientation) {
  case 2:
    return stored.mirrored(true, false);
  case 3:
    return stored.mirrored(true, true);
  case 4:
    return stored.mirrored(false, true);
  case 5: // transposed: a quarter clockwise, then mirrored left to right
    return stored.transformed(quarter).mirrored(true, false);
  case 6:
    return stored.transformed(quarter);
  case 7: // transverse: a quarter clockwise, then mirrored top to bottom
    return stored.transformed(quarter).mirrored(false, true);
  case 8:
    return stored.transformed(QTransform().rotate(270));
  default:
    return stored;
  }
}

namespace {

// Rows of the image source straight into a 32-bit image, so the picture is held once.
class TImageSink final : public TImageRowSink {
public:
  bool Begin(int width, int height) noexcept override {
    Image = QImage(width, height, QImage::Format_RGB32);
    return !Image.isNull();
  }
  bool Row(int y, const uint8_t *bgr) noexcept override {
    auto *out = reinterpret_cast<QRgb *>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x, bgr += 3)
      out[x] = qRgb(bgr[2], bgr[1], bgr[0]);
    return true;
  }
  QImage Image;
};

} // namespace

QImage TFullPicture::Decode() const {
  if (Path.empty()) return QImage();
  // The same decoder as the thumbnails, reading the file as it decodes: every format of the
  // codec table, ink pictures converted through their profile.
  const auto source = OpenImageSource(TImageInput::File(Path));
  TImageSink sink;
  if (!source || !source->ReadRows({1}, sink)) return QImage();
  // The orientation is the one the thumbnail maker read, so both always agree.
  return OrientImage(sink.Image, Orientation);
}

} // namespace lorvane
