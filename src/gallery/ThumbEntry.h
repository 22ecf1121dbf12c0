#pragma once
// One selected item (a picture, a video, a still with motion) as the run hands it to the page
// writer.
#include <cstdint>
#include <string>

#include "ExifOrientation.h"
#include "MediaKind.h"

namespace lorvane {

struct TThumbEntry {
  std::string FileName; // without folder
  TMediaKind Kind = TMediaKind::Still;
  std::string SourcePath; // source folder / FileName
  std::string ThumbPath;  // thumbnail folder / ImageName
  // The name of the image files made from it (thumbnail, the style's further images):
  // FileName plus the extension of their format, or FileName for JPEG images of a JPEG.
  std::string ImageName;
  // The name of the full-size file the page links in the copy folder: FileName, or the web
  // version's when browsers do not show the source as it is (a still's full-size JPEG, a
  // video's H.264/AAC MP4).
  std::string LinkName;
  // The name of a still's motion beside the copy, an MP4 the page plays; empty for none.
  std::string MotionName;
  // The length of a video's clip (or a still's motion) in seconds; 0 when unknown.
  double Duration = 0;
  int Position = 0;   // 1-based among the selected entries, skipped ones included
  int ImageWidth = 0; // the full picture
  int ImageHeight = 0;
  int ThumbWidth = 0; // the thumbnail made
  int ThumbHeight = 0;
  // Bytes of the source file. 64 bits, so a file past 2 GiB is not shown as negative.
  int64_t FileSize = 0;
  // When the photo was taken, as the camera wrote it ("2024:05:03 14:22:10"); empty when unknown.
  std::string DateTaken;
  // The camera's settings, for the viewer's information panel.
  TCameraFacts Camera;
  // The photo's own title or description, a video's title (one line of UTF-8); empty when it
  // has none.
  std::string Caption;

  // A web version lies beside the copy in place of the source.
  bool HasWebVersion() const { return !LinkName.empty() && LinkName != FileName; }
};

} // namespace lorvane
