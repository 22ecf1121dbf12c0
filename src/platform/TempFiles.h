#pragma once
// The temporary files every writer of a run uses: made beside the file they will replace,
// under a short name of Lorvane's own, so that leftovers of a killed run can be found and
// removed without touching anything else.
#include <string>

namespace lorvane {

// Creates a new file for writing beside path (same folder), named ".lorvane-" and sixteen
// lowercase hexadecimal digits, the last four a check of the first twelve: 25 bytes
// whatever the target's name, so a target of the longest legal name still gets one. The
// permissions are those a plainly created file gets (0666 less the umask). Never follows a
// link: an existing name is never reused. Returns the descriptor and sets tempPath, or -1
// with errno set.
int CreateTempBeside(const std::string &path, std::string &tempPath);

// True only for a name of the form above whose check holds: a name a person chose, even one
// that looks like it, fails the check but for one in 65536 of random choices.
bool IsLorvaneTempName(const std::string &name);

// Removes the regular files of the folder (not below it) whose names IsLorvaneTempName
// takes. Anything else, and a folder that cannot be read, is left alone.
void RemoveLorvaneTempFiles(const std::string &folder);

} // namespace lorvane
