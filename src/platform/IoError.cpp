#include "IoError.h"

#include <cerrno>
#include <cstring>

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
    // What the system says ("File name too long"), never a bare number.
    return std::strerror(errorNumber);
  }
}

std::string WithIoError(const std::string &text, int errorNumber) {
  return text + " (" + IoErrorText(errorNumber) + ")";
}

} // namespace lorvane
