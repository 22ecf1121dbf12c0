#include "CliFixture.h"

#include <filesystem>

#include "Bitmap24.h"
#include "ExifFixture.h"
#include "JpegEncoder.h"

namespace lorvane::test {

TCliFixture::TCliFixture() {
  MakeJpeg(Source / "a.jpg", 64, 48);
  MakeJpeg(Source / "B.JPEG", 48, 64);
  MakeJpeg(Source / "c.jpg", 60, 60);
  MakeJpeg(Source / ".hidden.jpg", 64, 64);
  WriteBytes(Source / "notes.txt", "not a picture");
  // A folder with a picture's extension: the name alone must not make it a picture.
  std::filesystem::create_directory(Source / "x.jpg");
  Settings = Home / "lorvane.ini";
  WriteBytes(Settings, "[ThumbSizeX]\r\nX=40\r\n[ThumbSizeY]\r\nY=40\r\n[ColumnNumber]\r\nColumn=3\r\n"
                       "[HTMLTitle]\r\nTitle=Trip\r\n");
}

void TCliFixture::AddTooSmall(const std::string &name) { MakeJpeg(Source / name, 40, 60); }

void TCliFixture::AddDated(const std::string &name, const char *date, const char *offset) {
  TBitmap24 bitmap(64, 48);
  const std::vector<uint8_t> jpeg = WithApp1(EncodeJpeg(bitmap, 90), ExifBlock(1, false, date, offset));
  WriteBytes(Source / name, std::string(jpeg.begin(), jpeg.end()));
}

void TCliFixture::SetFileTime(const std::string &name, int64_t seconds) {
  test::SetFileTime(Source / name, seconds);
}

// Rewrites the whole file with the lines at its end, so added sections follow the constructor's.
void TCliFixture::AddSettings(const std::string &lines) { WriteBytes(Settings, ReadBytes(Settings) + lines); }

int TCliFixture::Run(std::vector<std::string> args) {
  TConsole console{OutText, ErrText, InText, ErrIsTerminal, CanAsk};
  return RunMakeCommand(args, console, Settings);
}

} // namespace lorvane::test
