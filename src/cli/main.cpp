// lorvane-make: the generation run of the window's Make button, from the command line.
#include <iostream>
#include <unistd.h>

#include "ExecutablePath.h"
#include "MakeCommand.h"
#include "StopSignals.h"

int main(int argc, char **argv) {
  lorvane::InstallStopSignals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  lorvane::TConsole console{std::cout, std::cerr, std::cin, errIsTerminal,
                            errIsTerminal && ::isatty(STDIN_FILENO) == 1};
  // The settings file of the window: lorvane.ini beside the executables.
  const std::string settings = lorvane::FolderOf(lorvane::ExecutablePath()) + "/lorvane.ini";
  return lorvane::RunMakeCommand(args, console, settings);
}
