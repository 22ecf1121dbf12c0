#pragma once
// The program's start: the single-instance guard, the application's name and font, and
// the main window.
#include <string>

namespace lorvane {

// Runs the program against the settings file iniPath, guarded by the lock file lockPath.
// A second instance shows its notice and returns 0 without touching the settings file.
// With runEventLoop false the window is shown and closed at once (for tests).
int StartApplication(const std::string &iniPath, const std::string &lockPath, bool runEventLoop = true);

} // namespace lorvane
