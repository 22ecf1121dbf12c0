#pragma once
// The pictures a folder shows in the file list: the names the codec table's formats end in.
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

// True for a name the folder listing shows as a picture (by its ending, in any letter case).
bool IsImageName(const std::string &name);

// Whether the name ends in the suffix (written in lower case), in any letter case.
bool EndsWithNoCase(const std::string &name, const std::string &suffix);
// The names (without folder) of the regular files in the folder with a picture's name,
// sorted by ImageNameLess; no folders, no hidden (dot) files. An unreadable folder gives an
// empty list.
std::vector<std::string> ListImageFiles(const std::string &folder);
// The name of the JPEG files made from a source (thumbnails, display images): a JPEG's own
// name, or the whole name with ".jpg" added ("IMG_0001.HEIC.jpg"), so no two sources share one.
std::string ImageOutputName(const std::string &sourceName);
// True when browsers do not show files of this name's format (HEIC, HEIF): a page links a
// full-size JPEG made from it instead, named by ImageOutputName.
bool NeedsWebVersion(const std::string &sourceName);
// True for a picture of a format browsers show moving (GIF): a page shows the file itself
// where it reaches it, since the JPEG images made from it hold its first frame alone.
bool ShownMovingByBrowsers(const std::string &sourceName);
// The formats read, in the table's order, each with the name patterns the listing takes for
// it: "JPEG (*.jpg, *.jpeg), PNG (*.png), ...", with separator between two formats. Every text
// that tells which files are read gives this list.
std::string ImageFormatList(std::string_view separator = ", ");
// The order of the list: case-insensitive, ties in byte order so the order is total.
bool ImageNameLess(const std::string &a, const std::string &b);

} // namespace lorvane
