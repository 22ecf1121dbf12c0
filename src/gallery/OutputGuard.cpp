#include "OutputGuard.h"

#include <filesystem>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "OutputLayout.h"
#include "PageStyles.h"
#include "RunTexts.h"
#include "TempFiles.h"
#include "UserError.h"

namespace lorvane {

namespace {

namespace fs = std::filesystem;
using TEntryId = std::pair<dev_t, ino_t>;

// The directory entry itself: a link is its own entry, not the file it points to.
bool EntryId(const std::string &path, TEntryId &id) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

} // namespace

void RefuseTargetsOnSources(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                            const TRunOutputs &outputs) {
  std::set<TEntryId> sources;
  for (const TListEntry &entry : entries) {
    TEntryId id;
    if (entry.Selected && EntryId(JoinPath(sourceDirectory, entry.FileName), id)) sources.insert(id);
  }
  for (const std::string &target : outputs.Files()) {
    TEntryId id;
    if (EntryId(target, id) && sources.count(id)) throw EUserError(OutputOnSourceText(target));
  }
}

void RemoveRunLeftovers(const std::string &outputFolder, const TRunOutputs &outputs,
                        const TAlbumSettings &settings) {
  // The folders of every style's images: a run of another style may have left files there.
  std::vector<std::string> folders = {outputFolder};
  for (const TPageStyleEntry &style : PageStyles())
    for (const TStyleImage &image : style.Images)
      if (*image.Subfolder) folders.push_back(JoinPath(outputs.ThumbFolder, image.Subfolder));
  for (const std::string &folder : outputs.Folders())
    folders.push_back(folder);
  // A run of another page kind copied there; a name that leads out of the output folder is
  // refused when copying, and not followed now.
  if (NameLeavesOutputFolderText(settings.OriginalFolderName).empty() && !settings.OriginalFolderName.empty())
    folders.push_back(OriginalFolderPath(outputFolder, settings));
  for (const std::string &folder : folders)
    RemoveLorvaneTempFiles(folder);
}

void RefuseSharedOutputFolders(const TRunOutputs &outputs) {
  std::vector<std::string> names{outputs.ThumbFolder};
  names.insert(names.end(), outputs.StyleImageFolders.begin(), outputs.StyleImageFolders.end());
  // Without copies, the copies' folder may still hold the clips' MP4s.
  names.push_back(outputs.CopyFolder.empty() ? outputs.ClipFolder : outputs.CopyFolder);
  const auto normal = [](const std::string &path) { return fs::path(path).lexically_normal().string(); };
  for (size_t i = 0; i < std::size(names); ++i)
    for (size_t j = i + 1; j < std::size(names); ++j) {
      if (names[i].empty() || names[j].empty()) continue;
      std::string a = normal(names[i]), b = normal(names[j]);
      if (!a.empty() && a.back() == '/') a.pop_back();
      if (!b.empty() && b.back() == '/') b.pop_back();
      std::error_code ec;
      if (a == b || fs::equivalent(names[i], names[j], ec))
        throw EUserError(OutputFoldersSameText(names[i], names[j]));
    }
}

} // namespace lorvane
