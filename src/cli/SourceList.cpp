#include "SourceList.h"

#include <algorithm>
#include <filesystem>

#include "ClipNames.h"
#include "FileInfo.h"
#include "ImageFolderScan.h"
#include "UserError.h"

namespace lorvane {

namespace fs = std::filesystem;

std::string AbsoluteFolder(const std::string &path) {
  std::error_code ec;
  // Works on the text alone and resolves no links: in /photos, "a/../b/" becomes "/photos/b/", and
  // the loop below cuts the last slash. The size test there keeps "/" whole.
  std::string out = fs::absolute(fs::path(path), ec).lexically_normal().string();
  if (ec) out = path;
  while (out.size() > 1 && out.back() == '/')
    out.pop_back();
  return out;
}

namespace {

// The name a FILE argument stands for: a bare name, or a path whose folder is the source.
std::string NameInFolder(const std::string &folder, const std::string &argument) {
  const auto slash = argument.find_last_of('/');
  if (slash == std::string::npos) return argument;
  const std::string name = argument.substr(slash + 1);
  // For "/x.jpg" the slash is at 0 and the parent is the root, not an empty path. An argument
  // ending in a slash has no name and is refused.
  const std::string parent = slash == 0 ? "/" : argument.substr(0, slash);
  if (name.empty() || !IsSameFile(parent, folder)) throw EUserError(argument + " is not a file of " + folder);
  return name;
}

} // namespace

TSourceList BuildSourceList(const std::string &folder, const std::vector<std::string> &names,
                            bool noneOfItsOwn) {
  if (!IsFolder(folder)) throw EUserError("no folder " + folder);
  TFolderItems items = ScanFolderItems(folder);
  TSourceList list;
  if (names.empty()) {
    list.Entries = std::move(items.Entries);
    for (TListEntry &entry : list.Entries)
      entry.Selected = true;
    list.LeftOut = std::move(items.LeftOut);
    if (list.Entries.empty() && !noneOfItsOwn)
      throw EUserError("no picture or video in " + folder + "; these are read: " + ImageFormatList() + ", " +
                       ClipNamePatterns());
    return list;
  }
  std::vector<std::string> given;
  for (const std::string &argument : names) {
    const std::string name = NameInFolder(folder, argument);
    if (std::find(given.begin(), given.end(), name) != given.end())
      throw EUserError(name + " is given twice");
    given.push_back(name);
  }
  const auto itemNamed = [&items](const std::string &name) -> const TListEntry * {
    for (const TListEntry &entry : items.Entries)
      if (entry.FileName == name) return &entry;
    return nullptr;
  };
  const auto givenToo = [&given](const std::string &name) {
    return !name.empty() && std::find(given.begin(), given.end(), name) != given.end();
  };
  for (const std::string &name : given) {
    if (const TListEntry *item = itemNamed(name)) {
      TListEntry entry = *item;
      entry.Selected = true;
      // A still's movie goes with it only when it is named too: a still alone is a still.
      if (!givenToo(entry.Motion)) entry.Motion.clear();
      list.Entries.push_back(entry);
      continue;
    }
    // The movie of a still named beside it is that still's motion, no item of its own.
    const bool motionOfGiven =
        std::any_of(items.Entries.begin(), items.Entries.end(),
                    [&](const TListEntry &e) { return e.Motion == name && givenToo(e.FileName); });
    if (motionOfGiven) continue;
    const auto left = std::find_if(items.LeftOut.begin(), items.LeftOut.end(),
                                   [&name](const TLeftOutFile &file) { return file.Name == name; });
    if (left == items.LeftOut.end()) {
      // A still's movie named without its still is a video of its own.
      const bool motion = std::any_of(items.Entries.begin(), items.Entries.end(),
                                      [&name](const TListEntry &e) { return e.Motion == name; });
      if (!motion) throw EUserError(name + " is not a file of " + folder);
      list.Entries.push_back({name, true});
      continue;
    }
    list.LeftOut.push_back(*left);
    list.NamedLeftOut = true;
  }
  return list;
}

} // namespace lorvane
