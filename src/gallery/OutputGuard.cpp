#include "OutputGuard.h"

#include <set>
#include <sys/stat.h>
#include <utility>

#include "OutputLayout.h"
#include "RunTexts.h"
#include "TempFiles.h"
#include "UserError.h"

namespace lorvane {

namespace {

using TEntryId = std::pair<dev_t, ino_t>;

// The directory entry itself: a link is its own entry, not the file it points to.
bool EntryId(const std::string &path, TEntryId &id) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

} // namespace

std::vector<std::string> RunTargetPaths(const std::vector<TListEntry> &entries,
                                        const std::string &outputFolder, const TAlbumSettings &settings) {
  std::vector<std::string> targets;
  if (settings.MakeHTML) targets.push_back(PagePath(outputFolder, settings));
  const std::string thumbFolder = ThumbFolderPath(outputFolder, settings);
  const bool copies = CopiesOriginals(settings);
  const std::string copyFolder = OriginalFolderPath(outputFolder, settings);
  for (const TListEntry &entry : entries) {
    if (!entry.Selected) continue;
    targets.push_back(JoinPath(thumbFolder, entry.FileName));
    if (copies) targets.push_back(JoinPath(copyFolder, entry.FileName));
  }
  if (copies && settings.PageKind == pkCDROM) targets.push_back(AutorunPath(outputFolder));
  return targets;
}

void RefuseTargetsOnSources(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                            const std::string &outputFolder, const TAlbumSettings &settings) {
  std::set<TEntryId> sources;
  for (const TListEntry &entry : entries) {
    TEntryId id;
    if (entry.Selected && EntryId(JoinPath(sourceDirectory, entry.FileName), id)) sources.insert(id);
  }
  for (const std::string &target : RunTargetPaths(entries, outputFolder, settings)) {
    TEntryId id;
    if (EntryId(target, id) && sources.count(id)) throw EUserError(OutputOnSourceText(target));
  }
}

void RemoveRunLeftovers(const std::string &outputFolder, const TAlbumSettings &settings) {
  RemoveLorvaneTempFiles(outputFolder);
  RemoveLorvaneTempFiles(ThumbFolderPath(outputFolder, settings));
  if (CopiesOriginals(settings)) RemoveLorvaneTempFiles(OriginalFolderPath(outputFolder, settings));
}

} // namespace lorvane
