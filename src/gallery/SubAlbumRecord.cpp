#include "SubAlbumRecord.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "OutputLayout.h"

namespace lorvane {

namespace {

bool StaysInside(const std::string &path) {
  if (path.empty() || path.front() == '/') return false;
  for (size_t from = 0; from <= path.size();) {
    size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    const std::string part = path.substr(from, to - from);
    if (part.empty() || part == "." || part == "..") return false;
    from = to + 1;
  }
  return true;
}

// A folder name of the settings that stays inside the folder it names a part of.
bool UsableName(const std::string &name) { return !name.empty() && NameLeavesOutputFolderText(name).empty(); }

} // namespace

TSubAlbumList ReadSubAlbumList(const std::string &path) {
  TSubAlbumList list;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string kind = line.substr(0, tab), rest = line.substr(tab + 1);
    if (kind == "album" && StaysInside(rest)) list.Folders.push_back(rest);
    if (const size_t second = rest.find('\t'); kind == "date" && second != std::string::npos)
      list.Dates[rest.substr(0, second)] = rest.substr(second + 1);
  }
  return list;
}

std::string SubAlbumListText(const TSubAlbumList &list) {
  std::string text;
  // A name with a tab or a line end in it is not kept: it would not read back.
  const auto plain = [](const std::string &name) {
    return name.find_first_of("\t\n\r") == std::string::npos;
  };
  for (const std::string &folder : list.Folders)
    if (plain(folder)) text += "album\t" + folder + "\n";
  std::vector<std::pair<std::string, std::string>> dates(list.Dates.begin(), list.Dates.end());
  std::sort(dates.begin(), dates.end());
  for (const auto &[name, date] : dates)
    if (plain(name) && plain(date)) text += "date\t" + name + "\t" + date + "\n";
  return text;
}

void DropGoneSubAlbums(const std::string &outputFolder, const std::vector<std::string> &earlier,
                       const std::vector<std::string> &now, const TAlbumSettings &settings) {
  namespace fs = std::filesystem;
  const std::set<std::string> kept(now.begin(), now.end());
  std::vector<std::string> gone;
  for (const std::string &folder : earlier)
    if (StaysInside(folder) && !kept.count(folder)) gone.push_back(folder);
  // Deepest first, so a folder is emptied of its sub-albums before it is tried.
  std::sort(gone.begin(), gone.end(), [](const std::string &a, const std::string &b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  const std::string page = settings.IndexName + "." + settings.IndexExt;
  for (const std::string &folder : gone) {
    const std::string at = JoinPath(outputFolder, folder);
    std::error_code ec;
    // Never through a link: what it points to is not the album's.
    if (!fs::is_directory(fs::symlink_status(at, ec))) continue;
    if (UsableName(page)) fs::remove(JoinPath(at, page), ec);
    if (UsableName(settings.ThumbFolderName)) fs::remove_all(JoinPath(at, settings.ThumbFolderName), ec);
    if (UsableName(settings.OriginalFolderName))
      fs::remove_all(JoinPath(at, settings.OriginalFolderName), ec);
    ::rmdir(at.c_str()); // only when nothing else is in it
  }
}

} // namespace lorvane
