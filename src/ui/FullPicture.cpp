#include "FullPicture.h"

#include <QTransform>
#include <fstream>
#include <iterator>

#include "ImageSource.h"

namespace lorvane {

bool TFullPicture::LoadFromFile(const std::string &path, int width, int height, int orientation) {
  // Through the bytes of the path: a name that is not UTF-8 would not survive a QString.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return false;
  Data = QByteArray(bytes.data(), qsizetype(bytes.size()));
  Width = width;
  Height = height;
  Orientation = orientation;
  return true;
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
  if (Data.isEmpty()) return QImage();
  // The same decoder as the thumbnails: every format of the codec table, ink pictures
  // converted through their profile.
  const auto source = OpenImageSource(
      TImageInput::Memory(reinterpret_cast<const uint8_t *>(Data.constData()), size_t(Data.size())));
  TImageSink sink;
  if (!source || !source->ReadRows({1}, sink)) return QImage();
  // The orientation is the one the thumbnail maker read, so both always agree.
  return OrientImage(sink.Image, Orientation);
}

} // namespace lorvane
