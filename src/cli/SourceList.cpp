#include "SourceList.h"

#include <algorithm>
#include <filesystem>

#include "FileInfo.h"
#include "ImageFolderScan.h"
#include "UserError.h"

namespace lorvane {

namespace fs = std::filesystem;

std::string AbsoluteFolder(const std::string &path) {
  std::error_code ec;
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
  const std::string parent = slash == 0 ? "/" : argument.substr(0, slash);
  if (name.empty() || !IsSameFile(parent, folder)) throw EUserError(argument + " is not a file of " + folder);
  return name;
}

} // namespace

std::vector<TListEntry> BuildListEntries(const std::string &folder, const std::vector<std::string> &names) {
  if (!IsFolder(folder)) throw EUserError("no folder " + folder);
  const std::vector<std::string> listed = ListImageFiles(folder);
  std::vector<TListEntry> entries;
  if (names.empty()) {
    for (const std::string &name : listed)
      entries.push_back({name, true});
    if (entries.empty())
      throw EUserError("no picture in " + folder + "; only these are read: " + ImageFormatList());
    return entries;
  }
  for (const std::string &argument : names) {
    const std::string name = NameInFolder(folder, argument);
    if (std::find(listed.begin(), listed.end(), name) == listed.end())
      throw EUserError(name + " is not a picture of " + folder);
    if (std::any_of(entries.begin(), entries.end(), [&](const TListEntry &e) { return e.FileName == name; }))
      throw EUserError(name + " is given twice");
    entries.push_back({name, true});
  }
  return entries;
}

int CountFilesNotPictures(const std::string &folder) {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!name.empty() && name[0] != '.' && !IsImageName(name) && it->is_regular_file(typeError)) ++count;
  }
  return count;
}

} // namespace lorvane
