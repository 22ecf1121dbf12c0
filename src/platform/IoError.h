#pragma once
// The texts the user is shown for a failed file operation.
#include <string>

namespace lorvane {

// ENOSPC "ディスクがいっぱいです", EACCES/EPERM "ファイルへのアクセスが拒否されました",
// any other "I/O エラー (<errno>)".
std::string IoErrorText(int errorNumber);
// Throws EUserError carrying IoErrorText(errorNumber).
[[noreturn]] void ThrowIoError(int errorNumber);

} // namespace lorvane
