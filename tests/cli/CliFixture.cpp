/*
 * Fills a temporary source folder with pictures and with entries that must be passed over, writes
 * a settings file, and runs the command in-process on string streams, so that a test can read back
 * what was written and printed.
 */
#include "CliFixture.h"

#include <filesystem>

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

// Rewrites the whole file with the lines at its end, so added sections follow the constructor's.
void TCliFixture::AddSettings(const std::string &lines) { WriteBytes(Settings, ReadBytes(Settings) + lines); }

int TCliFixture::Run(std::vector<std::string> args) {
  TConsole console{OutText, ErrText, InText, ErrIsTerminal, CanAsk};
  return RunMakeCommand(args, console, Settings);
}

} // namespace lorvane::test
