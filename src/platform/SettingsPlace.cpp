/*
 * Decides the settings file's path from the values in TSettingsEnvironment, which
 * ProcessEnvironment fills from the real process. SettingsFilePlace tries the place beside the
 * program first and turns to ConfigFolder only when that is ruled out.
 */
#include "SettingsPlace.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "ExecutablePath.h"

namespace lorvane {

namespace {

std::string EnvironmentValue(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

std::string PasswordHome() {
  const passwd *entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string ConfigFolder(const TSettingsEnvironment &env) {
  // A relative value such as "conf" is passed over, so with Home "/home/u" the result is
  // "/home/u/.config".
  if (!env.ConfigHome.empty() && env.ConfigHome.front() == '/') return env.ConfigHome;
  return env.Home + "/.config";
}

} // namespace

TSettingsEnvironment ProcessEnvironment() {
  TSettingsEnvironment env;
  env.ConfigHome = EnvironmentValue("XDG_CONFIG_HOME");
  env.Home = EnvironmentValue("HOME");
  if (env.Home.empty()) env.Home = PasswordHome();
  env.InstalledFolder = LORVANE_INSTALL_BINDIR;
  env.FolderWritable = FolderWritableByAccess;
  return env;
}

bool FolderWritableByAccess(const std::string &folder) {
  std::error_code ec;
  // Making a file in a folder takes search permission as well as write permission, hence both
  // bits.
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string SettingsFilePlace(const std::string &besidePath, const TSettingsEnvironment &env,
                              bool createFolder) {
  std::error_code ec;
  const std::string programs = FolderOf(besidePath);
  // The order matters: an existing file wins without any question about its folder, and for the
  // installed folder FolderWritable is not even asked.
  if (std::filesystem::exists(besidePath, ec) ||
      (programs != env.InstalledFolder && env.FolderWritable(programs)))
    return besidePath;
  const std::string folder = ConfigFolder(env) + "/lorvane";
  if (createFolder) std::filesystem::create_directories(folder, ec);
  return folder + "/lorvane.ini";
}

} // namespace lorvane
