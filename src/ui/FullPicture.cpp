#include "FullPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>
#include <fstream>
#include <iterator>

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

QImage TFullPicture::Decode() const {
  if (Data.isEmpty()) return QImage();
  // The reader's default allocation limit (256 MB) would refuse large photographs that the
  // thumbnail maker accepts (up to 2^28 pixels).
  QBuffer buffer;
  buffer.setData(Data);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(1100);
  // The orientation is the one the thumbnail maker read, so both always agree.
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull()) return image;
  return OrientImage(image.convertToFormat(QImage::Format_RGB32), Orientation);
}

} // namespace lorvane
