#pragma once
// A file written strictly in sequence, buffered, whose every failure is reported: on
// creation, on each write that reaches the disk and on close.
#include <string>
#include <string_view>

namespace lorvane {

class TOutputFile {
public:
  TOutputFile() = default;
  // Closes without reporting: what was written so far is flushed as far as it goes.
  ~TOutputFile() { CloseQuietly(); }
  TOutputFile(const TOutputFile &) = delete;
  TOutputFile &operator=(const TOutputFile &) = delete;

  // Creates the file or truncates an existing one. False with errno set on failure.
  bool TryCreate(const std::string &path);
  // As TryCreate, throwing EUserError with the I/O error text on failure.
  void Create(const std::string &path);
  bool IsOpen() const { return FFd >= 0; }

  // Appends bytes; throws EUserError when a write to the disk fails.
  void Write(std::string_view bytes);
  // Flushes and closes; throws EUserError when either fails. The file is closed either way.
  void Close();
  // Flushes what it can and closes, ignoring failures: for paths that already fail.
  void CloseQuietly() noexcept;

private:
  void Flush();

  int FFd = -1;
  std::string FBuffer;
};

} // namespace lorvane
