#pragma once
// The full picture of the last file shown: its path, its size as it is seen and its EXIF
// orientation. Nothing of the file is read until something draws it, and then through the
// image source, on a worker thread.
#include <QImage>
#include <string>

#include "Thumbnail.h"

namespace lorvane {

struct TFullPicture {
  std::string Path; // bytes, which need not be UTF-8
  int Width = 0;    // as seen: the stored sides swapped for orientations 5 to 8
  int Height = 0;
  int Orientation = 1;

  bool Empty() const { return Path.empty(); }
  // The picture a made thumbnail came from, as its maker saw it; empty when the result
  // failed or the file can no longer be read.
  static TFullPicture Of(const TThumbnailResult &result);
  // The picture of a file from its header alone; empty when it is no readable picture.
  static TFullPicture OfFile(const std::string &path);
  // The picture upright at full size, as the orientation says it is seen; a null image when
  // it cannot be read. Reads and decodes the whole picture: never on the window's thread.
  QImage Decode() const;
};

// The image as an EXIF orientation (1..8) says it is seen; other values leave it as it is.
QImage OrientImage(const QImage &stored, int orientation);

} // namespace lorvane
