#include "IoError.h"

#include <cerrno>

#include "UserError.h"

namespace lorvane {

std::string IoErrorText(int errorNumber) {
  switch (errorNumber) {
  case ENOSPC:
    return "ディスクがいっぱいです";
  case EACCES:
  case EPERM:
    return "ファイルへのアクセスが拒否されました";
  default:
    return "I/O エラー (" + std::to_string(errorNumber) + ")";
  }
}

void ThrowIoError(int errorNumber) { throw EUserError(IoErrorText(errorNumber)); }

} // namespace lorvane
