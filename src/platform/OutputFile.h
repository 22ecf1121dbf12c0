#pragma once
// A file written strictly in sequence, buffered, whose every failure is reported: on
// creation, on each write that reaches the disk and on close. The bytes go to a temporary
// file beside the target that replaces it only when Close succeeds, so a failed or
// interrupted write leaves the earlier file as it was, and a link at the target's name is
// replaced, never written through.
#include <string>
#include <string_view>

namespace lorvane {

class TOutputFile {
public:
  TOutputFile() = default;
  // Discards what was written, leaving the target as it was.
  ~TOutputFile() { CloseQuietly(); }
  TOutputFile(const TOutputFile &) = delete;
  TOutputFile &operator=(const TOutputFile &) = delete;

  // Starts the file that is to replace path. False with errno set on failure, also when a
  // folder stands at path (EISDIR). A device or FIFO at path is written to in place.
  bool TryCreate(const std::string &path);
  // As TryCreate, throwing EUserError "ファイル <path> を作成できません (<why>)" on failure.
  void Create(const std::string &path);
  bool IsOpen() const { return FFd >= 0; }

  // Appends bytes; throws EUserError "<path> に書き込めません (<why>)" when a write to the
  // disk fails (Close too).
  void Write(std::string_view bytes);
  // Flushes, closes and renames the file into place; throws EUserError when any step
  // fails, the target then untouched. The temporary file is gone either way.
  void Close() {
    CloseUnplaced();
    Place();
  }
  // The first half of Close: flushes and closes, the bytes staying under the temporary name
  // until Place, so the file can be put in place together with others. Throws as Close.
  void CloseUnplaced();
  // The second half: renames the closed file over the target; throws as Close.
  void Place();
  // Closes and removes the temporary file (also one closed but not placed), ignoring
  // failures: for paths that already fail.
  void CloseQuietly() noexcept;

private:
  void Flush();

  int FFd = -1;
  std::string FTarget; // the path messages name
  std::string FPath;
  std::string FTempPath;
  std::string FBuffer;
};

} // namespace lorvane
