#pragma once
// The temporary files every writer of a run uses: made beside the file they will replace,
// under a name of Lorvane's own, so that leftovers of a killed run can be found and removed
// without touching anything else.
#include <string>

namespace lorvane {

// Creates a new file for writing beside path (same folder), named "." + name +
// ".lorvane-XXXXXX", with the permissions a plainly created file gets (0666 less the
// umask). Never follows a link: an existing name is never reused. Returns the descriptor
// and sets tempPath, or -1 with errno set.
int CreateTempBeside(const std::string &path, std::string &tempPath);

// True for a name that only a Lorvane writer makes for its temporary files: the form above,
// the copy's former ".NAME.copy-XXXXXX" and the thumbnail's former "NAME.jpg.PID.N.tmp".
bool IsLorvaneTempName(const std::string &name);

// Removes the regular files of the folder (not below it) whose names IsLorvaneTempName
// takes. Anything else, and a folder that cannot be read, is left alone.
void RemoveLorvaneTempFiles(const std::string &folder);

} // namespace lorvane
