#include "FullPicture.h"

#include <QFile>

namespace lorvane {

bool TFullPicture::LoadFromFile(const QString& path, int width, int height) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  Data = file.readAll();
  Width = width;
  Height = height;
  return true;
}

QImage TFullPicture::Decode() const {
  if (Data.isEmpty()) return QImage();
  QImage image = QImage::fromData(Data);
  if (image.isNull()) return image;
  return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace lorvane
