#pragma once
// The full picture of the last file made: its compressed bytes and its size. It is
// decoded only when something draws it.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace lorvane {

struct TFullPicture {
  QByteArray Data;
  int Width = 0;
  int Height = 0;

  bool Empty() const { return Data.isEmpty(); }
  // Reads the file; false (and nothing kept) when it cannot be read.
  bool LoadFromFile(const QString &path, int width, int height);
  QImage Decode() const;
};

} // namespace lorvane
