#pragma once
// lorvane-make as a function: arguments in, exit status out, talking only to the console.
#include <string>
#include <vector>

#include "ConsoleHost.h"

namespace lorvane {

enum TExitStatus { esMade = 0, esError = 1, esUsage = 2, esSkipped = 3 };

// args: without the program name. defaultSettings: the settings file without --settings.
int RunMakeCommand(const std::vector<std::string> &args, TConsole &console,
                   const std::string &defaultSettings);

} // namespace lorvane
