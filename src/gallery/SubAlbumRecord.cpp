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

std::vector<std::string> ReadSubAlbumList(const std::string &path) {
  std::vector<std::string> folders;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (StaysInside(line)) folders.push_back(line);
  return folders;
}

std::string SubAlbumListText(const std::vector<std::string> &folders) {
  std::string text;
  for (const std::string &folder : folders)
    if (folder.find('\n') == std::string::npos) text += folder + "\n";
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
