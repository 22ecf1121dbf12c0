#pragma once
// Copying files into a folder, asking before an existing file is replaced. Each file goes
// through a temporary file in the destination that is renamed into place, so a failed copy
// never leaves a truncated file behind; a handler may take the temporary files instead and
// put them in place itself, together with other files. The current directory is never used
// or changed.
#include <cstdint>
#include <string>
#include <vector>

struct statvfs;

namespace lorvane {

// The answer to "replace the existing file?".
enum TReplaceAnswer { raYes, raYesToAll, raNo, raCancel };

class TCopyHandler {
public:
  virtual ~TCopyHandler() = default;
  // An existing file at targetPath would be replaced. raYesToAll replaces it and every
  // later one without asking; raCancel stops the copy here.
  virtual TReplaceAnswer AskReplace(const std::string &targetPath) = 0;
  // File `index` (1-based) of `count` is about to be copied.
  virtual void CopyProgress(int index, int count, const std::string &fileName) = 0;
  // A file could not be copied; the copy goes on with the next one.
  virtual void ReportCopyFailure(const std::string &text) = 0;
  // The copy of sourcePath to targetPath failed with errno `error`. True goes on with the next
  // file; false ends the copy here. By default the failure is reported (CopyFailureText).
  virtual bool CopyFailed(const std::string &sourcePath, const std::string &targetPath, int error);
  // The copy of sourcePath would need `need` bytes where its folder's file system has only
  // `free` left: it is not started. True goes on with the next file, false ends the copy.
  // By default the refusal is reported (CopyNoRoomText).
  virtual bool CopyDoesNotFit(const std::string &sourcePath, const std::string &targetPath, uint64_t need,
                              uint64_t free);
  // The copy for targetPath is complete under the temporary name tempPath, beside it. True:
  // the handler takes the file, to rename it over targetPath later or remove it; false (the
  // default): the copy renames it into place now.
  virtual bool TakeCopy(const std::string &tempPath, const std::string &targetPath) {
    (void)tempPath;
    (void)targetPath;
    return false;
  }
  // True once the user stopped the copy: it ends before the next file.
  virtual bool CopyCancelled() const { return false; }
  // The file at targetPath was copied, or was kept as it was (the answer No, or the source
  // itself already at the target).
  virtual void CopyMade(const std::string &targetPath) { (void)targetPath; }
  virtual void CopyKept(const std::string &targetPath) { (void)targetPath; }
};

// Copies each source file (full paths, in order) into destinationFolder under its own name.
// A source that already is the target file is left alone without asking. Each file is asked
// about first (an existing target), then measured against the room left on the
// destination's file system, then copied.
// Returns -1 for an empty list, else 0; how each file fared goes only to the handler.
int CopyFiles(const std::vector<std::string> &sourcePaths, const std::string &destinationFolder,
              TCopyHandler &handler);

// The text of a failed copy: "ファイル <source> をコピーできません (<reason>)".
std::string CopyFailureText(const std::string &sourcePath, int errorNumber);
// The text of a copy refused for want of room: the source, the folder it would go to, and
// the bytes it needs and those free, in one unit that shows the need larger than what is free
// ("ファイル <source> をコピーできません。<folder> の空きが足りません (必要 4.8 MiB、空き 0.9 MiB)").
std::string CopyNoRoomText(const std::string &sourcePath, const std::string &folder, uint64_t need,
                           uint64_t free);

// Where the room left in a folder is read from: statvfs, or a stand-in of a test. Returns
// the one it replaces.
using TFolderSpaceQuery = int (*)(const char *path, struct statvfs *result);
TFolderSpaceQuery SetFolderSpaceQuery(TFolderSpaceQuery query);

} // namespace lorvane
