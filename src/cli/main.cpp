// lorvane-make: the generation run of the window's Make button, from the command line.
#include <iostream>
#include <unistd.h>

#include "ClipLibrary.h"
#include "ExecutablePath.h"
#include "MakeCommand.h"
#include "ProcessAllocator.h"
#include "SettingsPlace.h"
#include "StopSignals.h"
#include "Translation.h"

int main(int argc, char **argv) {
  lorvane::SetUpAllocator();
  lorvane::SetUpClipLibraries();
  lorvane::InstallStopSignals();
  // Its own messages are English; the run's follow the user's language.
  lorvane::LoadTranslation(lorvane::LanguageFromEnvironment());
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  lorvane::TConsole console{std::cout, std::cerr, std::cin, errIsTerminal,
                            errIsTerminal && ::isatty(STDIN_FILENO) == 1};
  // The window's settings file, by the window's rule; only read, so no folder is made.
  const std::string settings = lorvane::SettingsFilePlace(
      lorvane::FolderOf(lorvane::ExecutablePath()) + "/lorvane.ini", lorvane::ProcessEnvironment(), false);
  return lorvane::RunMakeCommand(args, console, settings);
}
