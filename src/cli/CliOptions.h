#pragma once
// The command line of lorvane-make.
#include <string>
#include <vector>

namespace lorvane {

// What to do with a copy of a source image that already exists in the original-copy folder.
enum TExistingCopies { ecAsk, ecOverwrite, ecKeep };

struct TCliOptions {
  bool Help = false;
  bool Version = false;
  std::string SettingsFile; // empty: the settings file the window uses
  std::string OutputFolder; // empty: as the settings say
  bool Open = false;
  TExistingCopies Existing = ecAsk;
  bool DryRun = false;
  // Make again only what changed since the last run.
  bool Update = false;
  // Decode every photo at full size (the settings' [Thumbnail] Exact=1).
  bool Exact = false;
  int Jobs = 0;      // worker threads making thumbnails; 0: one per core
  int MemoryMiB = 0; // the decode memory budget in MiB; 0: the default
  int Style = -1;    // the page style (TPageStyle); -1: as the settings say
  int Order = -1;    // the order of the folder's items without FILEs (TItemOrder); -1: as the settings say
  // Every folder below the source folder with pictures or videos a sub-album (the settings'
  // [Make] SubFolders=1 for this run).
  bool Recursive = false;
  std::string SourceFolder;
  std::vector<std::string> Files; // empty: every picture of the folder
};

struct TCliParse {
  bool Ok = false;
  TCliOptions Options;
  std::string Error; // one line, for "lorvane-make: <error>"
};

// The arguments without the program name. "--name=value" and "--name value" both work;
// "--" ends the options. --help and --version need nothing else.
TCliParse ParseCliArguments(const std::vector<std::string> &args);

// The --help text; defaultSettings is the settings file used without --settings.
std::string CliUsageText(const std::string &defaultSettings);
std::string CliVersionText();

} // namespace lorvane
