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

void RemoveRunLeftovers(const std::string &outputFolder, const TRunOutputs &outputs) {
  RemoveLorvaneTempFiles(outputFolder);
  for (const std::string &folder : outputs.Folders())
    RemoveLorvaneTempFiles(folder);
}

} // namespace lorvane
