#pragma once
// A small folder tree made at test time, as people keep a year of photos: photos at the top,
// three levels below, names differing only by case, a name the web cannot carry, a folder of
// folders, a hidden folder, an earlier run's thumbnail folder, a link back up, an empty folder,
// and photos with and without dates taken.
#include <string>
#include <vector>

#include "AlbumSettings.h"
#include "ListEntry.h"
#include "TestSupport.h"

namespace lorvane::test {

// A JPEG whose EXIF says it was taken at date ("2026:04:12 10:00:00").
void MakeDatedJpeg(const std::string &path, int width, int height, const char *date);
// Sets the file's modification time to noon of the day, local time.
void SetFileDay(const std::string &path, int year, int month, int day);

// Under root:
//   top.jpg (2026:04:01)
//   Kyoto/a.jpg (2026:04:12), Kyoto/b.jpg (2026:04:15), Kyoto/up -> .. (a link back up)
//   Kyoto/Day 2/c.jpg (no date; file time 2026-04-13), Kyoto/Day 2/Evening/d.jpg (2026:04:14)
//   kyoto/e.jpg (2025:12:30)             a name differing from Kyoto only by case
//   a#b/f.jpg (2026:01:02)               a name the web cannot carry as it is
//   Trips/Lake/g.jpg (2026:07:01)        a folder of folders
//   .hidden/h.jpg, empty/, old/ (a thumbnail folder of an earlier run: its record and i.jpg)
// Every photo 64 x 48 or 48 x 64, larger than a 40 x 40 box.
void MakePhotoTree(const std::string &root);
// The top's own list: top.jpg, selected.
std::vector<TListEntry> PhotoTreeTopEntries();
// The settings of the tree tests: a 40 x 40 box, three columns, a title, no browser.
TAlbumSettings PhotoTreeSettings();

} // namespace lorvane::test
