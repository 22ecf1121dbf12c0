#include "RunFixture.h"

#include "UserError.h"

namespace lorvane::test {

TRunFixture::TRunFixture() {
  MakeJpeg(Source / "a.jpg", 64, 48);
  MakeJpeg(Source / "b.jpg", 48, 64);
  MakeJpeg(Source / "c.jpg", 60, 60);
  MakeJpeg(Source / "edge.jpg", 40, 60);
  WriteBytes(Source / "bad.jpg", "not a JPEG");
  Settings.ThumbSizeX = 40;
  Settings.ThumbSizeY = 40;
  Settings.Columns = 3;
  Settings.Title = "Trip";
  Settings.OpenBrowser = false;
  // The runs' tests read their images' sizes and bytes as JPEG files; the gallery's other
  // formats have their own run test (ImageFormatRunTest).
  Settings.GalleryImageFormat = gfJpeg;
  Entries = {{"a.jpg", true}, {"b.jpg", true}, {"c.jpg", true}};
}

std::string TRunFixture::RunError() {
  try {
    Run();
  } catch (const EUserError &e) {
    return e.what();
  }
  return "(no error)";
}

std::string TRunFixture::JpegSize(const std::string &path) {
  // The frame header (SOF0..SOF2) holds the height and width; segments before it are skipped.
  const std::string b = ReadBytes(path);
  // Reads past the end give 0 instead of failing.
  auto at = [&](size_t i) { return i < b.size() ? unsigned((unsigned char)b[i]) : 0u; };
  // The first two bytes are the start-of-image marker, which has no length.
  size_t i = 2;
  while (i + 9 < b.size() && at(i) == 0xFF) {
    const unsigned marker = at(i + 1);
    if (marker >= 0xC0 && marker <= 0xC2)
      return std::to_string(at(i + 7) << 8 | at(i + 8)) + "x" + std::to_string(at(i + 5) << 8 | at(i + 6));
    // The stored length counts its own two bytes but not the marker: a length of 16 moves on by
    // 18.
    i += 2 + (at(i + 2) << 8 | at(i + 3));
  }
  return "unreadable";
}

} // namespace lorvane::test
