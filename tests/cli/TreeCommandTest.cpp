// lorvane-make over a folder tree: --recursive and [Make] SubFolders=1, what --dry-run lists,
// the folders left out, and --update after the tree changed.
#include "MakeCommand.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "CliFixture.h"
#include "FolderTree.h"
#include "TreeFixture.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::ListTree;
using test::TCliFixture;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The fixture's source folder with the photo tree below it.
struct TTreeCommand : TCliFixture {
  TTreeCommand() { test::MakePhotoTree(Source.Path()); }
};

struct TSwitchCase {
  const char *Name;
  std::vector<std::string> Options;
  std::string Settings; // lines added to the settings file
};
void PrintTo(const TSwitchCase &c, std::ostream *os) { *os << c.Name; }

class TreeSwitchTest : public ::testing::TestWithParam<TSwitchCase> {};

TEST_P(TreeSwitchTest, MakesEverySubAlbum) {
  TTreeCommand f;
  if (!GetParam().Settings.empty()) f.AddSettings(GetParam().Settings);
  std::vector<std::string> args = GetParam().Options;
  args.insert(args.end(), {"--output", f.Out.Path(), f.Source.Path()});
  EXPECT_EQ(f.Run(args), esMade) << f.ErrText.str();
  const std::set<std::string> tree = ListTree(f.Out.Path());
  for (const char *page :
       {"thumbnail.htm", "Kyoto/thumbnail.htm", "Kyoto/Day 2/Evening/thumbnail.htm", "a_b/thumbnail.htm",
        "Trips/Lake/thumbnail.htm", "Kyoto/thumbnail/a.jpg", "Kyoto/picture/a.jpg"})
    EXPECT_TRUE(tree.count(page)) << page;
  EXPECT_FALSE(tree.count(".hidden/"));
  // The folders left out, each named with why, after the run.
  const std::string err = f.ErrText.str();
  EXPECT_TRUE(Has(err, LeftOutFolderText({".hidden", TLeftOutFolderReason::Hidden}))) << err;
  EXPECT_TRUE(Has(err, LeftOutFolderText({"Kyoto/up", TLeftOutFolderReason::LinkedTwice}))) << err;
  EXPECT_TRUE(Has(err, "lorvane-make: 11 made, 0 skipped")) << err;
}

INSTANTIATE_TEST_SUITE_P(Switches, TreeSwitchTest,
                         ::testing::Values(TSwitchCase{"Long", {"--recursive"}, ""},
                                           TSwitchCase{"Short", {"-r"}, ""},
                                           TSwitchCase{"Settings", {}, "[Make]\r\nSubFolders=1\r\n"}),
                         [](const ::testing::TestParamInfo<TSwitchCase> &info) {
                           return std::string(info.param.Name);
                         });

TEST(TreeCommand, WithoutTheSwitchTheFolderAlone) {
  TTreeCommand f;
  EXPECT_EQ(f.Run({"--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  for (const std::string &path : ListTree(f.Out.Path()))
    EXPECT_EQ(path.find('/') == std::string::npos || path.rfind("thumbnail/", 0) == 0 ||
                  path.rfind("picture/", 0) == 0,
              true)
        << path;
  EXPECT_FALSE(Has(f.ErrText.str(), LeftOutFolderText({".hidden", TLeftOutFolderReason::Hidden})));
}

TEST(TreeCommand, ATopFolderOfFoldersAlone) {
  TTreeCommand f;
  for (const char *own : {"a.jpg", "B.JPEG", "c.jpg", "top.jpg"})
    fs::remove(f.Source / own);
  EXPECT_EQ(f.Run({"-r", "--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(fs::is_regular_file(f.Out / "thumbnail.htm"));
  TTreeCommand empty;
  fs::remove_all(empty.Source.Path());
  fs::create_directories(empty.Source / "nothing/here");
  EXPECT_EQ(empty.Run({"-r", "--output", empty.Out.Path(), empty.Source.Path()}), esError);
  EXPECT_TRUE(Has(empty.ErrText.str(), "or the folders below it")) << empty.ErrText.str();
}

TEST(TreeCommand, DryRunListsEverySubAlbumsFilesAndWritesNothing) {
  TTreeCommand f;
  EXPECT_EQ(f.Run({"-r", "--dry-run", "--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(ListTree(f.Out.Path()).empty());
  const std::string out = f.OutText.str();
  EXPECT_TRUE(Has(out, "images: 11\n")) << out;
  EXPECT_TRUE(Has(out, "sub-albums: 7\n")) << out;
  for (const std::string &line :
       {"mkdir " + f.Out / "Kyoto/Day 2/Evening", "mkdir " + f.Out / "Kyoto/Day 2/Evening/thumbnail",
        "write " + f.Out / "Kyoto/Day 2/Evening/thumbnail/d.jpg",
        "write " + f.Out / "Trips/Lake/thumbnail.htm",
        "copy " + f.Source / "a#b/f.jpg" + " -> " + f.Out / "a_b/picture/f.jpg"})
    EXPECT_TRUE(Has(out, line + "\n") || Has(out, line + " (")) << line << "\n" << out;
  EXPECT_TRUE(Has(f.ErrText.str(),
                  "lorvane-make: left out " + LeftOutFolderText({".hidden", TLeftOutFolderReason::Hidden})));
}

TEST(TreeCommand, UpdateAfterTheTreeChanged) {
  TTreeCommand f;
  ASSERT_EQ(f.Run({"-r", "--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  fs::create_directory(f.Source / "New");
  test::MakeJpeg(f.Source / "New/n.jpg", 64, 48);
  fs::remove_all(f.Source / "kyoto");
  f.ErrText.str("");
  EXPECT_EQ(f.Run({"-r", "-u", "--output", f.Out.Path(), f.Source.Path()}), esMade) << f.ErrText.str();
  EXPECT_TRUE(Has(f.ErrText.str(), "lorvane-make: 1 made, 0 skipped, 10 reused")) << f.ErrText.str();
  EXPECT_TRUE(fs::is_regular_file(f.Out / "New/thumbnail.htm"));
  EXPECT_FALSE(fs::exists(f.Out / "kyoto-2"));
  EXPECT_TRUE(fs::is_regular_file(f.Out / "Kyoto/thumbnail.htm"));
}

} // namespace
} // namespace lorvane
