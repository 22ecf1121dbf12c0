#pragma once
// A source folder of small JPEGs, an output folder and a settings file, for the command.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "MakeCommand.h"
#include "TestSupport.h"

namespace lorvane::test {

struct TCliFixture {
  TTempFolder Source, Out, Home;
  std::string Settings; // Home/lorvane.ini: a 40 x 40 box, three columns

  // a.jpg 64x48, B.JPEG 48x64, c.jpg 60x60, plus .hidden.jpg, notes.txt and a folder x.jpg.
  TCliFixture();
  // Makes Source/name a JPEG not larger than the 40 x 40 box.
  void AddTooSmall(const std::string &name);
  // Makes Source/name a 64 x 48 JPEG whose EXIF says when it was taken (date as EXIF writes
  // it; offset "+09:00" or nullptr for none).
  void AddDated(const std::string &name, const char *date, const char *offset);
  // Sets the modification time of Source/name, in seconds since 1970.
  void SetFileTime(const std::string &name, int64_t seconds);
  // Appends lines to the settings file.
  void AddSettings(const std::string &lines);

  std::ostringstream OutText, ErrText;
  std::istringstream InText;
  bool ErrIsTerminal = false;
  bool CanAsk = false;
  // Runs the command with the streams above; the default settings file is Settings.
  int Run(std::vector<std::string> args);
  std::string Page() const { return ReadBytes(Out / "thumbnail.htm"); }
};

} // namespace lorvane::test
