#include "IoError.h"

#include <cerrno>

#include "MessageText.h"
#include "UserError.h"

namespace lorvane {

std::string IoErrorText(int errorNumber) {
  switch (errorNumber) {
  case ENOSPC:
    return MessageText(msg::DiskFull);
  case EACCES:
  case EPERM:
    return MessageText(msg::AccessDenied);
  default:
    return MessageText(msg::IoError, {std::to_string(errorNumber)});
  }
}

void ThrowIoError(int errorNumber) { throw EUserError(IoErrorText(errorNumber)); }

} // namespace lorvane
