#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "SettingsPlace.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

// A program folder, a home and a configuration folder under one fresh temporary folder.
class TPlaceFolders {
public:
  TPlaceFolders() {
    std::string pattern = (fs::temp_directory_path() / "lorvane-place-XXXXXX").string();
    Root = ::mkdtemp(pattern.data());
    fs::create_directories(Programs());
    fs::create_directories(Home());
  }
  ~TPlaceFolders() {
    std::error_code ec;
    fs::permissions(Programs(), fs::perms::owner_all, ec);
    fs::remove_all(Root, ec);
  }
  std::string Programs() const { return Root + "/bin"; }
  std::string Beside() const { return Programs() + "/lorvane.ini"; }
  std::string Home() const { return Root + "/home"; }
  std::string ConfigHome() const { return Root + "/config"; }
  std::string Root;
};

// Whether the program folder may be written is told to the rule, not found out: the tests
// may run as root, for whom access(2) and the permission bits never refuse a write.
struct TPlaceCase {
  const char *Name;
  bool FolderWritable;
  bool FileBeside;
  const char *ConfigHome; // "abs": the fixture's absolute folder; else as given
  const char *Expected;   // "beside", "config" ($XDG_CONFIG_HOME/lorvane) or "home" (~/.config/lorvane)
  bool Installed = false; // the program folder is the installation's
};
void PrintTo(const TPlaceCase &c, std::ostream *os) { *os << c.Name; }

class SettingsPlace : public testing::TestWithParam<TPlaceCase> {};

TEST_P(SettingsPlace, ChoosesTheFileAndMakesOnlyTheChosenFolder) {
  const TPlaceCase &c = GetParam();
  TPlaceFolders folders;
  if (c.FileBeside) std::ofstream(folders.Beside()) << "[HTMLSet]\r\nSet=1\r\n";
  TSettingsEnvironment env;
  env.ConfigHome = std::string(c.ConfigHome) == "abs" ? folders.ConfigHome() : c.ConfigHome;
  env.Home = folders.Home();
  env.InstalledFolder = c.Installed ? folders.Programs() : "/usr/bin";
  std::string asked;
  env.FolderWritable = [&](const std::string &folder) {
    asked = folder;
    return c.FolderWritable;
  };

  const std::string place = SettingsFilePlace(folders.Beside(), env, true);

  const std::string expected = std::string(c.Expected) == "beside" ? folders.Beside()
                               : std::string(c.Expected) == "config"
                                   ? folders.ConfigHome() + "/lorvane/lorvane.ini"
                                   : folders.Home() + "/.config/lorvane/lorvane.ini";
  EXPECT_EQ(place, expected);
  if (!asked.empty()) {
    EXPECT_EQ(asked, folders.Programs());
  }
  // The configuration folder is made when chosen, and only then.
  EXPECT_EQ(fs::is_directory(fs::path(place).parent_path()), true);
  if (std::string(c.Expected) == "beside") {
    EXPECT_FALSE(fs::exists(folders.ConfigHome()));
    EXPECT_FALSE(fs::exists(folders.Home() + "/.config"));
  }
}

const TPlaceCase kPlaceCases[] = {
    {"WritableFolder", true, false, "abs", "beside"},
    {"WritableFolderWithFile", true, true, "abs", "beside"},
    {"ReadOnlyFolderWithFile", false, true, "abs", "beside"},
    {"ReadOnlyFolderWithoutFile", false, false, "abs", "config"},
    {"ReadOnlyFolderNoConfigHome", false, false, "", "home"},
    {"ReadOnlyFolderRelativeConfigHome", false, false, "config", "home"},
    // root may write into /usr/bin, but an installed copy keeps nothing new there
    {"InstalledFolderWritable", true, false, "abs", "config", true},
    {"InstalledFolderWithFile", true, true, "abs", "beside", true},
};
INSTANTIATE_TEST_SUITE_P(Rule, SettingsPlace, testing::ValuesIn(kPlaceCases),
                         [](const testing::TestParamInfo<TPlaceCase> &info) { return info.param.Name; });

TEST(SettingsPlace, WithoutCreateFolderNothingIsMade) {
  TPlaceFolders folders;
  TSettingsEnvironment env;
  env.ConfigHome = folders.ConfigHome();
  env.Home = folders.Home();
  env.FolderWritable = [](const std::string &) { return false; };
  EXPECT_EQ(SettingsFilePlace(folders.Beside(), env, false), folders.ConfigHome() + "/lorvane/lorvane.ini");
  EXPECT_FALSE(fs::exists(folders.ConfigHome()));
}

TEST(SettingsPlace, AccessCheckSeesFolders) {
  TPlaceFolders folders;
  EXPECT_TRUE(FolderWritableByAccess(folders.Programs()));
  EXPECT_FALSE(FolderWritableByAccess(folders.Root + "/missing"));
  std::ofstream(folders.Beside()) << "";
  EXPECT_FALSE(FolderWritableByAccess(folders.Beside())); // a file is no folder
}

TEST(SettingsPlace, AccessCheckSeesReadOnlyFolders) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TPlaceFolders folders;
  ::chmod(folders.Programs().c_str(), 0555);
  EXPECT_FALSE(FolderWritableByAccess(folders.Programs()));
}

} // namespace
} // namespace lorvane
