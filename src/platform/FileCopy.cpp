#include "FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "IoError.h"
#include "MessageText.h"
#include "ReplaceFile.h"
#include "StopRequest.h"
#include "TempFiles.h"

namespace lorvane {

namespace {

std::string NameOf(const std::string &path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string &folder, const std::string &name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FolderOf(const std::string &path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".")
         : slash == 0               ? std::string("/")
                                    : path.substr(0, slash);
}

TFolderSpaceQuery FolderSpaceQuery = ::statvfs;

// The room a copy of the file takes: its data (a sparse source's holes take none, the copy
// keeps them) rounded up to whole blocks of the destination.
uint64_t RoomNeeded(const struct stat &source, uint64_t block) {
  uint64_t data = uint64_t(source.st_size);
  if (const uint64_t allocated = uint64_t(source.st_blocks) * 512; allocated < data) data = allocated;
  return block > 1 ? (data + block - 1) / block * block : data;
}

// The need and what is free in the need's unit, to a tenth: the need rounded up and the free
// room down, so that a need larger than the room never reads as equal to it.
std::pair<std::string, std::string> RoomFigures(uint64_t need, uint64_t free) {
  static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  size_t unit = 0;
  uint64_t scale = 1;
  while (unit + 1 < std::size(units) && need / scale >= 1024) {
    scale *= 1024;
    ++unit;
  }
  const std::string suffix = std::string(" ") + units[unit];
  if (unit == 0) return {std::to_string(need) + suffix, std::to_string(free) + suffix};
  const auto tenths = [&](uint64_t bytes, bool up) {
    const unsigned __int128 wide = static_cast<unsigned __int128>(bytes) * 10;
    const uint64_t value = uint64_t(up ? (wide + scale - 1) / scale : wide / scale);
    return std::to_string(value / 10) + "." + std::to_string(value % 10) + suffix;
  };
  return {tenths(need, true), tenths(free, false)};
}

// Copies size bytes of one open file into another, keeping the holes of a sparse source: only
// the data regions are read and written, the rest is left unwritten and the length set at the
// end. A file system that does not tell its holes reports the whole file as data. 0 or errno.
int CopyBytes(int from, int to, off_t size) {
  std::vector<char> buffer(256 * 1024);
  off_t at = 0;
  while (at < size) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break; // only a hole is left
    if (data < 0) data = at;
    if (data >= size) break;
    off_t hole = ::lseek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > size) hole = size;
    if (::lseek(from, data, SEEK_SET) < 0 || ::lseek(to, data, SEEK_SET) < 0) return errno;
    for (at = data; at < hole;) {
      // A stop request ends a long copy here; the caller removes the temporary file.
      if (StopRequested()) return EINTR;
      ssize_t got = ::read(from, buffer.data(), size_t(std::min<off_t>(off_t(buffer.size()), hole - at)));
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) { // the source became shorter while it was copied: the copy ends with it
        size = at;
        break;
      }
      at += got;
      if (const int error = WriteAll(to, buffer.data(), size_t(got)); error != 0) return error;
    }
  }
  // The length, with any hole at the end.
  if (::ftruncate(to, size) != 0) return errno;
  return 0;
}

// Copies source into a new temporary file beside the target, left there under tempPath; 0 or
// errno, with no temporary file left.
int CopyToTemp(const std::string &source, const std::string &target, const std::string &folder,
               std::string &temp) {
  // Without blocking: a FIFO or device in a source's place must not hang the copy. The type
  // is checked on what was opened, not on the name.
  int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (from < 0) return errno;
  struct stat st;
  if (::fstat(from, &st) != 0) {
    int error = errno;
    ::close(from);
    return error;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(from);
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  ::fcntl(from, F_SETFL, ::fcntl(from, F_GETFL) & ~O_NONBLOCK);
  int to = CreateTempBeside(Join(folder, NameOf(target)), temp);
  if (to < 0) {
    int error = errno;
    ::close(from);
    return error;
  }
  int error = CopyBytes(from, to, st.st_size);
  if (error == 0) {
    ::fchmod(to, st.st_mode & 0777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(to, times);
  }
  if (::close(to) != 0 && error == 0) error = errno;
  ::close(from);
  if (error != 0) {
    ::unlink(temp.c_str());
    temp.clear();
  }
  return error;
}

} // namespace

bool TCopyHandler::CopyFailed(const std::string &sourcePath, const std::string &, int error) {
  ReportCopyFailure(CopyFailureText(sourcePath, error));
  return true;
}

bool TCopyHandler::CopyDoesNotFit(const std::string &sourcePath, const std::string &targetPath, uint64_t need,
                                  uint64_t free) {
  ReportCopyFailure(CopyNoRoomText(sourcePath, FolderOf(targetPath), need, free));
  return true;
}

std::string CopyFailureText(const std::string &sourcePath, int errorNumber) {
  return MessageText(msg::CannotCopy, {sourcePath, IoErrorText(errorNumber)});
}

std::string CopyNoRoomText(const std::string &sourcePath, const std::string &folder, uint64_t need,
                           uint64_t free) {
  const auto [needText, freeText] = RoomFigures(need, free);
  return MessageText(msg::CopyNoRoom, {sourcePath, folder, needText, freeText});
}

TFolderSpaceQuery SetFolderSpaceQuery(TFolderSpaceQuery query) {
  const TFolderSpaceQuery previous = FolderSpaceQuery;
  FolderSpaceQuery = query;
  return previous;
}

int CopyFiles(const std::vector<std::string> &sourcePaths, const std::string &destinationFolder,
              TCopyHandler &handler) {
  if (sourcePaths.empty()) return -1;
  const int count = int(sourcePaths.size());
  bool replaceAll = false;
  for (int i = 0; i < count; ++i) {
    if (StopRequested() || handler.CopyCancelled()) return 0;
    const std::string &source = sourcePaths[size_t(i)];
    const std::string target = Join(destinationFolder, NameOf(source));
    handler.CopyProgress(i + 1, count, NameOf(source));
    if (handler.CopyCancelled()) return 0;

    struct stat sourceStat, targetStat;
    if (::stat(source.c_str(), &sourceStat) != 0) {
      if (!handler.CopyFailed(source, target, errno)) return 0;
      continue;
    }
    if (::lstat(target.c_str(), &targetStat) == 0) {
      struct stat followed;
      if (::stat(target.c_str(), &followed) == 0 && followed.st_dev == sourceStat.st_dev &&
          followed.st_ino == sourceStat.st_ino) {
        handler.CopyKept(target); // already in place: copying it onto itself would only risk it
        continue;
      }
      if (S_ISDIR(targetStat.st_mode)) {
        if (!handler.CopyFailed(source, target, EISDIR)) return 0;
        continue;
      }
      if (!replaceAll) {
        TReplaceAnswer answer = handler.AskReplace(target);
        if (answer == raCancel) return 0;
        if (answer == raNo) {
          handler.CopyKept(target);
          continue;
        }
        if (answer == raYesToAll) replaceAll = true;
      }
    }
    // The copy is made beside the file it replaces, which stays until the copy is in place.
    // What is already written under temporary names (earlier copies a handler took) is on the
    // disk, so the room it takes is no longer counted free.
    if (struct statvfs space; FolderSpaceQuery(destinationFolder.c_str(), &space) == 0) {
      const uint64_t block = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
      const uint64_t need = RoomNeeded(sourceStat, block), free = uint64_t(space.f_bavail) * block;
      if (need > free) {
        if (!handler.CopyDoesNotFit(source, target, need, free)) return 0;
        continue;
      }
    }
    std::string temp;
    int error = CopyToTemp(source, target, destinationFolder, temp);
    if (error == 0 && !handler.TakeCopy(temp, target) && !PlaceFile(temp, target)) error = errno;
    // A copy cut short by a stop request is no failure of the file.
    if (error == 0)
      handler.CopyMade(target);
    else if (!StopRequested() && !handler.CopyFailed(source, target, error))
      return 0;
  }
  return 0;
}

} // namespace lorvane
