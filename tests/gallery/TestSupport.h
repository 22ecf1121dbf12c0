#pragma once
// Temporary folders and file helpers for the gallery tests.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "Bitmap24.h"

namespace lorvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder &) = delete;
  TTempFolder &operator=(const TTempFolder &) = delete;
  const std::string &Path() const { return FPath; }
  std::string operator/(const std::string &name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

std::string ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::string &bytes);
// Every file and folder under root, as relative paths ("thumbnail/", "thumbnail/a.jpg"); the
// record every run leaves for --update (.lorvane-state) is left out, its own tests look at it.
std::set<std::string> ListTree(const std::string &root);
// A JPEG of the given size written with the project's encoder: a gradient, so it decodes
// to something other than one flat colour.
void MakeJpeg(const std::string &path, int width, int height);
// A small JPEG whose frame header claims width x height, marked progressive when asked: its
// header reads as a large picture's, its data is too short to decode.
void MakeLargeHeaderJpeg(const std::string &path, int width, int height, bool progressive);
// Sets the file's modification (and access) time, in seconds since 1970; throws on failure.
void SetFileTime(const std::string &path, int64_t seconds);

// The time zone of this machine (TZ), set for one test and put back after it.
class TTimeZone {
public:
  explicit TTimeZone(const char *zone);
  ~TTimeZone();
  TTimeZone(const TTimeZone &) = delete;
  TTimeZone &operator=(const TTimeZone &) = delete;

private:
  bool FHad = false;
  std::string FWas;
};

// A smooth 120 x 90 picture, larger than the run fixture's 40 x 40 box.
TBitmap24 Gradient();

// The source file the tests read, "data/<name>" beside this file.
std::string DataPath(const std::string &name);

} // namespace lorvane::test
