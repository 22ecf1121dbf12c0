#include "FullPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace lorvane {

bool TFullPicture::LoadFromFile(const QString &path, int width, int height) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  Data = file.readAll();
  Width = width;
  Height = height;
  return true;
}

QImage TFullPicture::Decode() const {
  if (Data.isEmpty()) return QImage();
  // The reader's default allocation limit (256 MB) would refuse large photographs that the
  // thumbnail maker accepts (up to 2^28 pixels).
  QBuffer buffer;
  buffer.setData(Data);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(1100);
  QImage image = reader.read();
  if (image.isNull()) return image;
  return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace lorvane
