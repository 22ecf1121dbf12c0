#include "FolderItems.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

#include "ClipHeader.h"
#include "ClipNames.h"
#include "ImageSource.h"
#include "ImageFolderScan.h"
#include "MessageText.h"
#include "TextCodec.h"

namespace lorvane {

namespace {

std::string LowerCase(std::string text) {
  for (char &c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The name before its last dot ("IMG_0001" of "IMG_0001.HEIC"), in lower case.
std::string StemOf(const std::string &name) {
  const size_t dot = name.rfind('.');
  return LowerCase(dot == std::string::npos ? name : name.substr(0, dot));
}

// A still and a movie of one name are one Live Photo unless both carry Apple's content
// identifier and they differ (a movie and a photo that only share a name).
bool SameLivePhoto(const std::string &stillPath, const std::string &moviePath) {
  TImageHeader still;
  if (!ReadImageHeader(TImageInput::File(stillPath), still) || still.ContentIdentifier.empty()) return true;
  TClipHeader movie;
  TReadRefusal why;
  if (!ReadClipHeader(TClipInput::File(moviePath), movie, why) || movie.ContentIdentifier.empty()) return true;
  return still.ContentIdentifier == movie.ContentIdentifier;
}

bool IsEditSidecar(const std::string &name) {
  return name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".aae";
}

} // namespace

TFolderItems ScanFolderItems(const std::string &folder) {
  TFolderItems items;
  std::vector<std::string> pictures, clips;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return items;
  const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
  while (const dirent *entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st;
    if (::stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (IsImageName(name))
      pictures.push_back(std::move(name));
    else if (IsClipName(name))
      clips.push_back(std::move(name));
    else
      items.LeftOut.push_back(
          {name, IsEditSidecar(name) ? TLeftOutReason::EditSidecar : TLeftOutReason::NotMedia});
  }
  ::closedir(dir);
  std::sort(pictures.begin(), pictures.end(), ImageNameLess);
  std::sort(clips.begin(), clips.end(), ImageNameLess);
  std::vector<bool> paired(clips.size(), false);
  for (const std::string &picture : pictures) {
    TListEntry &entry = items.Entries.emplace_back();
    entry.FileName = picture;
    // The first movie of the still's name that no other still took.
    const std::string stem = StemOf(picture);
    for (size_t i = 0; i < clips.size(); ++i)
      if (!paired[i] && IsMotionClipName(clips[i]) && StemOf(clips[i]) == stem &&
          SameLivePhoto(prefix + picture, prefix + clips[i])) {
        paired[i] = true;
        entry.Motion = clips[i];
        break;
      }
  }
  for (size_t i = 0; i < clips.size(); ++i)
    if (!paired[i]) items.Entries.push_back({clips[i], false});
  std::sort(items.Entries.begin(), items.Entries.end(),
            [](const TListEntry &a, const TListEntry &b) { return ImageNameLess(a.FileName, b.FileName); });
  std::sort(items.LeftOut.begin(), items.LeftOut.end(),
            [](const TLeftOutFile &a, const TLeftOutFile &b) { return ImageNameLess(a.Name, b.Name); });
  return items;
}

std::string LeftOutFileText(const TLeftOutFile &file) {
  return MessageText(file.Reason == TLeftOutReason::EditSidecar ? msg::LeftOutEditSidecar
                                                                : msg::LeftOutNotMedia,
                     {ReadableName(file.Name)});
}

} // namespace lorvane
