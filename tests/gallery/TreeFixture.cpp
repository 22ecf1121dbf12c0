#include "TreeFixture.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "ExifFixture.h"

namespace lorvane::test {

namespace fs = std::filesystem;

void MakeDatedJpeg(const std::string &path, int width, int height, const char *date) {
  MakeJpeg(path, width, height);
  const std::string bytes = ReadBytes(path);
  const std::vector<uint8_t> dated =
      WithApp1(std::vector<uint8_t>(bytes.begin(), bytes.end()), ExifBlock(1, false, date));
  WriteBytes(path, std::string(dated.begin(), dated.end()));
}

void SetFileDay(const std::string &path, int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void MakePhotoTree(const std::string &root) {
  for (const char *folder : {"Kyoto/Day 2/Evening", "kyoto", "a#b", "Trips/Lake", ".hidden", "empty", "old"})
    fs::create_directories(root + "/" + folder);
  MakeDatedJpeg(root + "/top.jpg", 64, 48, "2026:04:01 08:00:00");
  MakeDatedJpeg(root + "/Kyoto/a.jpg", 64, 48, "2026:04:12 10:00:00");
  MakeDatedJpeg(root + "/Kyoto/b.jpg", 48, 64, "2026:04:15 09:30:00");
  MakeJpeg(root + "/Kyoto/Day 2/c.jpg", 64, 48);
  SetFileDay(root + "/Kyoto/Day 2/c.jpg", 2026, 4, 13);
  MakeDatedJpeg(root + "/Kyoto/Day 2/Evening/d.jpg", 64, 48, "2026:04:14 19:00:00");
  MakeDatedJpeg(root + "/kyoto/e.jpg", 64, 48, "2025:12:30 12:00:00");
  MakeDatedJpeg(root + "/a#b/f.jpg", 64, 48, "2026:01:02 12:00:00");
  MakeDatedJpeg(root + "/Trips/Lake/g.jpg", 64, 48, "2026:07:01 12:00:00");
  MakeJpeg(root + "/.hidden/h.jpg", 64, 48);
  MakeJpeg(root + "/old/i.jpg", 64, 48);
  WriteBytes(root + "/old/.lorvane-state", "lorvane-state 1\n");
  fs::create_directory_symlink("..", root + "/Kyoto/up");
}

std::vector<TListEntry> PhotoTreeTopEntries() {
  TListEntry top;
  top.FileName = "top.jpg";
  top.Selected = true;
  return {top};
}

TAlbumSettings PhotoTreeSettings() {
  TAlbumSettings settings;
  settings.ThumbSizeX = 40;
  settings.ThumbSizeY = 40;
  settings.Columns = 3;
  settings.Title = "Year";
  settings.OpenBrowser = false;
  return settings;
}

} // namespace lorvane::test
