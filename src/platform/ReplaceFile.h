#pragma once
// Writing a whole file so that a failure never leaves a partial one behind: the bytes go to a
// temporary file of Lorvane's own naming in the target's folder (CreateTempBeside, whose
// leftovers RemoveLorvaneTempFiles finds), which is then renamed over the target. The rename
// replaces a symbolic link at the target's name; nothing is ever written through one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace lorvane {

// Writes size bytes to fd, going on after EINTR and short writes. 0, or the errno of the
// write that failed; a write that takes nothing counts as ENOSPC (nothing more fits).
int WriteAll(int fd, const void *data, size_t size);

// What is done to the new file before it may take the target's place.
struct TReplaceOptions {
  // Flushed to the disk (fsync) before it is closed, so that a power cut after the rename
  // finds the new contents and not an empty file.
  bool Sync = false;
  // The file whose mode (and, where allowed, owner) the new one takes; nullptr: the mode a
  // plainly created file gets (0666 less the umask).
  const struct stat *Like = nullptr;
};

// Writes the bytes to a new temporary file in path's folder and leaves it there for the
// caller to put in place (PlaceFile) or remove. False, with errno set and no temporary left,
// when any step fails, also when a folder stands at path (EISDIR): no rename could replace it.
bool WriteFileBeside(const std::string &path, std::string_view bytes, std::string &tempPath,
                     const TReplaceOptions &options = {});
inline bool WriteFileBeside(const std::string &path, const std::vector<uint8_t> &data,
                            std::string &tempPath) {
  return WriteFileBeside(path, std::string_view(reinterpret_cast<const char *>(data.data()), data.size()),
                         tempPath);
}

// Renames the written temporary file over path. False, with errno set and the temporary file
// removed, when the rename fails: path is then as it was.
bool PlaceFile(const std::string &tempPath, const std::string &path);

// Both in one: the bytes replace path. False, with path untouched, errno set and no temporary
// left, when any step fails.
bool WriteFileReplacing(const std::string &path, std::string_view bytes, const TReplaceOptions &options = {});
inline bool WriteFileReplacing(const std::string &path, const std::vector<uint8_t> &data) {
  return WriteFileReplacing(path, std::string_view(reinterpret_cast<const char *>(data.data()), data.size()));
}

} // namespace lorvane
