#pragma once
// The texts the user is shown for a failed file operation.
#include <string>

namespace lorvane {

// ENOSPC "ディスクがいっぱいです", EACCES/EPERM "ファイルへのアクセスが拒否されました",
// any other what the system says (strerror).
std::string IoErrorText(int errorNumber);
// "<text> (<IoErrorText>)": a message that names the path, and why it failed.
std::string WithIoError(const std::string &text, int errorNumber);

} // namespace lorvane
