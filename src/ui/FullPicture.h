#pragma once
// The full picture of the last file made: its compressed bytes, its size as it is seen and
// its EXIF orientation. It is decoded only when something draws it.
#include <QByteArray>
#include <QImage>
#include <string>

namespace lorvane {

struct TFullPicture {
  QByteArray Data;
  int Width = 0; // as seen: the stored sides swapped for orientations 5 to 8
  int Height = 0;
  int Orientation = 1;

  bool Empty() const { return Data.isEmpty(); }
  // Reads the file (a path of bytes, which need not be UTF-8); false (and nothing kept)
  // when it cannot be read.
  bool LoadFromFile(const std::string &path, int width, int height, int orientation = 1);
  // The picture upright, as the orientation says it is seen.
  QImage Decode() const;
};

// The image as an EXIF orientation (1..8) says it is seen; other values leave it as it is.
QImage OrientImage(const QImage &stored, int orientation);

} // namespace lorvane
