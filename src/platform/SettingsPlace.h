#pragma once
// Where the settings file lives. A copy of the program in a folder the user may write keeps
// its settings beside it (a portable copy); an installed one, in a folder such as /usr/bin,
// uses the user's configuration folder instead.
#include <functional>
#include <string>

namespace lorvane {

// What the rule looks at besides the executable's folder, so tests can set each part.
struct TSettingsEnvironment {
  std::string ConfigHome; // $XDG_CONFIG_HOME; used only when absolute
  std::string Home;       // $HOME, else the user's home from the password database
  // The programs' folder of the configured installation (/usr/bin). Nothing new is put
  // there, even for root, whom access(2) lets write into it: the package system owns it.
  std::string InstalledFolder;
  // Whether files can be made and replaced in a folder. The default asks access(2), which
  // answers for the real user, as the later writes will be made.
  std::function<bool(const std::string &folder)> FolderWritable;
};

// The environment of this process.
TSettingsEnvironment ProcessEnvironment();
// access(folder, W_OK | X_OK) on a folder.
bool FolderWritableByAccess(const std::string &folder);

// besidePath: the settings file beside the executable. It is used when it already exists
// (then a failed write is reported as usual) or when its folder is writable and not the
// installed programs' folder; otherwise
// $XDG_CONFIG_HOME/lorvane/lorvane.ini, with ~/.config in place of an unset or relative
// $XDG_CONFIG_HOME. With createFolder the configuration folder is made when chosen (a
// failure shows later, when the settings are written).
std::string SettingsFilePlace(const std::string &besidePath, const TSettingsEnvironment &env,
                              bool createFolder);

} // namespace lorvane
