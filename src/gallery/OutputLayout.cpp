#include "OutputLayout.h"

#include <filesystem>

#include <cerrno>
#include <sys/stat.h>

#include "FileInfo.h"
#include "IoError.h"
#include "MessageText.h"
#include "OutputFile.h"
#include "TextCodec.h"
#include "UserError.h"

namespace lorvane {

// Cuts at the last dot only: "/photos/Trip.old" gives "Trip", "a.b.c" gives "a.b". A path ending
// in "/" gives an empty name.
std::string FolderBaseName(const std::string &sourceDirectory) {
  auto slash = sourceDirectory.find_last_of('/');
  std::string last = slash == std::string::npos ? sourceDirectory : sourceDirectory.substr(slash + 1);
  auto dot = last.find_last_of('.');
  if (dot != std::string::npos) last.erase(dot);
  return last;
}

void ApplyFolderNameOptions(TAlbumSettings &settings, const std::string &sourceDirectory) {
  const std::string base = FolderBaseName(sourceDirectory);
  if (settings.FolderToHTMLName) settings.IndexName = base;
  if (settings.FolderToTitle) settings.Title = base;
  if (settings.FolderToThumbName) settings.ThumbFolderName = base;
  // The "_" keeps the copies apart from the thumbnails when both folders take the source's name,
  // such as "Trip" and "_Trip".
  if (settings.FolderToOriginalName) settings.OriginalFolderName = "_" + base;
}

std::string FileNameOf(const std::string &path) { return std::filesystem::path(path).filename().string(); }

// An empty folder gives "/name", a path from the root, so callers that mean the output folder must
// have one; RunGeneration refuses an empty one before it writes.
std::string JoinPath(const std::string &folder, const std::string &name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string PagePath(const std::string &outputFolder, const TAlbumSettings &settings) {
  return JoinPath(outputFolder, settings.IndexName + "." + settings.IndexExt);
}

std::string ThumbFolderPath(const std::string &outputFolder, const TAlbumSettings &settings) {
  return JoinPath(outputFolder, settings.ThumbFolderName);
}

std::string OriginalFolderPath(const std::string &outputFolder, const TAlbumSettings &settings) {
  return JoinPath(outputFolder, settings.OriginalFolderName);
}

std::string AutorunPath(const std::string &outputFolder) { return JoinPath(outputFolder, "autorun.inf"); }

// An empty result means the name stays inside. Any "/" is refused, even in "a/b", while an empty
// name passes.
std::string NameLeavesOutputFolderText(const std::string &name) {
  if (name.find('/') == std::string::npos && name != "." && name != "..") return std::string();
  return MessageText(msg::NameLeavesOutputFolder, {name});
}

void RefuseNamesLeavingOutputFolder(const TAlbumSettings &settings) {
  std::vector<std::string> names;
  // Both forms are needed: ".." with "html" joins to "...html", which would pass, and a "/" in the
  // extension shows only in the joined name.
  if (settings.MakeHTML) names = {settings.IndexName, settings.IndexName + "." + settings.IndexExt};
  names.push_back(settings.ThumbFolderName);
  // Checked only when copies are made; RemoveRunLeftovers tests this name itself for the other
  // runs.
  if (CopiesOriginals(settings)) names.push_back(settings.OriginalFolderName);
  for (const std::string &name : names)
    if (std::string text = NameLeavesOutputFolderText(name); !text.empty()) throw EUserError(text);
}

bool CopiesOriginals(const TAlbumSettings &settings) {
  return settings.MakeHTML && (settings.PageKind == pkWeb || settings.PageKind == pkCDROM) &&
         settings.CopyOriginals;
}

bool MakesFullSizeJpegs(const TAlbumSettings &settings) {
  return CopiesOriginals(settings) ||
         (settings.MakeHTML && settings.PageKind == pkLocal && settings.PageStyle == psGallery);
}

// Makes one level only, so the parent folder must exist.
void EnsureOutputSubfolder(const std::string &path) {
  if (IsFolder(path)) return;
  // A folder made meanwhile by someone else is as good as one made here.
  if (::mkdir(path.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(path))) {
    // Kept before the message is built, as later calls may change errno.
    const int error = errno;
    throw EUserError(MessageText(msg::CannotCreateFolder, {path, IoErrorText(error)}));
  }
}

// Copies in list order whatever is still selected; CopyLinkedOriginals first clears the flag of
// entries without a cell.
void CopySourceImages(const std::vector<TListEntry> &entries, const std::string &sourceDirectory,
                      const std::string &originalFolder, TCopyHandler &handler) {
  std::vector<std::string> sources;
  for (const TListEntry &entry : entries)
    if (entry.Selected) sources.push_back(JoinPath(sourceDirectory, entry.FileName));
  CopyFiles(sources, originalFolder, handler);
}

void WriteAutorunFile(const std::string &outputFolder, const std::string &indexName,
                      const std::string &indexExt) {
  TOutputFile file;
  StageAutorunFile(file, outputFolder, indexName, indexExt);
  file.Place();
}

void StageAutorunFile(TOutputFile &file, const std::string &outputFolder, const std::string &indexName,
                      const std::string &indexExt) {
  file.Create(AutorunPath(outputFolder));
  file.Write("[autorun]\r\n");
  file.Write(Utf8ToCp932("open=rundll32.exe url.dll,FileProtocolHandler " + indexName + "." + indexExt));
  file.Write("\r\n");
  file.CloseUnplaced();
}

} // namespace lorvane
