#pragma once
// Copying files into a folder, asking before an existing file is replaced. Each file goes
// through a temporary file in the destination that is renamed into place, so a failed copy
// never leaves a truncated file behind. The current directory is never used or changed.
#include <string>
#include <vector>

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
  // True once the user stopped the copy: it ends before the next file.
  virtual bool CopyCancelled() const { return false; }
  // The file at targetPath was copied, or was kept as it was (the answer No, or the source
  // itself already at the target).
  virtual void CopyMade(const std::string &targetPath) { (void)targetPath; }
  virtual void CopyKept(const std::string &targetPath) { (void)targetPath; }
};

// Copies each source file (full paths, in order) into destinationFolder under its own name.
// A source that already is the target file is left alone without asking.
// Returns -1 for an empty list, else 0; how each file fared goes only to the handler.
int CopyFiles(const std::vector<std::string> &sourcePaths, const std::string &destinationFolder,
              TCopyHandler &handler);

// The text of a failed copy: "ファイル <source> をコピーできません (<reason>)".
std::string CopyFailureText(const std::string &sourcePath, int errorNumber);

} // namespace lorvane
