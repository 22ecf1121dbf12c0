// The folder tree an album with sub-folders takes: which folders become sub-albums, which are
// left out and why, their order, and the names their pages get below the output folder.
#include "FolderTree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "ImageFolderScan.h"
#include "TestSupport.h"
#include "TreeFixture.h"
#include "UpdateState.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::TTempFolder;

std::string AsciiLower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

std::map<std::string, TLeftOutFolderReason> LeftOut(const TFolderTree &tree) {
  std::map<std::string, TLeftOutFolderReason> out;
  for (const TLeftOutFolder &folder : tree.LeftOut)
    out[folder.Path] = folder.Reason;
  return out;
}

const TTreeFolder *FolderAt(const TFolderTree &tree, const std::string &path) {
  for (const TTreeFolder &folder : tree.Folders)
    if (folder.Path == path) return &folder;
  return nullptr;
}

TEST(FolderTree, EveryFolderWithMediaBelowIsASubAlbum) {
  TTempFolder source, out;
  test::MakePhotoTree(source.Path());
  const TFolderTree tree =
      ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), test::PhotoTreeSettings());
  std::set<std::string> paths;
  for (const TTreeFolder &folder : tree.Folders)
    paths.insert(folder.Path);
  // A folder of folders is one too; an empty folder is none and needs no word.
  EXPECT_EQ(paths, (std::set<std::string>{"", "Kyoto", "Kyoto/Day 2", "Kyoto/Day 2/Evening", "kyoto", "a#b",
                                          "Trips", "Trips/Lake"}));
  EXPECT_TRUE(FolderAt(tree, "Trips")->Entries.empty());
  ASSERT_EQ(FolderAt(tree, "Kyoto")->Entries.size(), 2u);
  for (const TListEntry &entry : FolderAt(tree, "Kyoto")->Entries)
    EXPECT_TRUE(entry.Selected) << entry.FileName;
  EXPECT_EQ(tree.Folders[0].Entries.size(), 1u); // the top's list as given
  EXPECT_EQ(tree.SelectedCount(), 8);
  EXPECT_EQ(FolderAt(tree, "Kyoto/Day 2/Evening")->Title, "Evening");
}

TEST(FolderTree, LeftOutFoldersAreNamedWithWhy) {
  TTempFolder source, out;
  test::MakePhotoTree(source.Path());
  const TFolderTree tree =
      ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), test::PhotoTreeSettings());
  EXPECT_EQ(LeftOut(tree), (std::map<std::string, TLeftOutFolderReason>{
                               {".hidden", TLeftOutFolderReason::Hidden},
                               {"old", TLeftOutFolderReason::RunRecord},
                               {"Kyoto/up", TLeftOutFolderReason::LinkedTwice},
                           }));
}

TEST(FolderTree, TheAlbumsOwnFoldersAreLeftOut) {
  TTempFolder source;
  const TAlbumSettings settings = test::PhotoTreeSettings();
  // An earlier run into the source folder itself, of this run's names and of others.
  for (const char *folder : {"Trip/thumbnail", "Trip/picture", "Trip/copies", "Trip/thumbs"})
    fs::create_directories(source / folder);
  for (const char *photo :
       {"Trip/a.jpg", "Trip/thumbnail/a.jpg", "Trip/picture/a.jpg", "Trip/copies/a.jpg", "Trip/thumbs/a.jpg"})
    test::MakeJpeg(source / photo, 64, 48);
  // The record of the run that wrote thumbs/ names its copy folder.
  test::WriteBytes(source / "Trip/thumbs/.lorvane-state", "lorvane-state 1\nsource\t" + source.Path() +
                                                              "/Trip\nthumbnails\tx\ncopies\t" +
                                                              source.Path() + "/Trip/copies\nend\t0\n");
  const TFolderTree tree = ScanFolderTree(source.Path(), {}, source.Path(), settings);
  EXPECT_EQ(LeftOut(tree), (std::map<std::string, TLeftOutFolderReason>{
                               {"Trip/thumbnail", TLeftOutFolderReason::AlbumOwn},
                               {"Trip/picture", TLeftOutFolderReason::AlbumOwn},
                               {"Trip/copies", TLeftOutFolderReason::AlbumOwn},
                               {"Trip/thumbs", TLeftOutFolderReason::RunRecord},
                           }));
  ASSERT_EQ(tree.Folders.size(), 2u);
  // Output into the source folder: each sub-album's page goes into its own folder.
  EXPECT_EQ(tree.Folders[1].OutputPath, "Trip");
}

TEST(FolderTree, AnOutputFolderInsideTheSourceIsLeftOut) {
  TTempFolder source;
  test::MakePhotoTree(source.Path());
  fs::create_directory(source / "web");
  test::MakeJpeg(source / "web/a.jpg", 64, 48);
  const TFolderTree tree =
      ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), source / "web", test::PhotoTreeSettings());
  EXPECT_EQ(LeftOut(tree).at("web"), TLeftOutFolderReason::OutputFolder);
  EXPECT_EQ(FolderAt(tree, "web"), nullptr);
}

TEST(FolderTree, OutputNamesAreUniqueApartFromCaseAndClearOfTheAlbumsOwn) {
  TTempFolder source, out;
  test::MakePhotoTree(source.Path());
  // Differs from the thumbnail folder and the page only by case.
  for (const char *folder : {"Thumbnail", "THUMBNAIL.HTM"}) {
    fs::create_directory(source / folder);
    test::MakeJpeg(source / (std::string(folder) + "/x.jpg"), 64, 48);
  }
  const TFolderTree tree =
      ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), test::PhotoTreeSettings());
  std::map<std::string, std::set<std::string>> namesBelow; // by parent: its sub-albums' names, lower case
  for (size_t i = 1; i < tree.Folders.size(); ++i) {
    const TTreeFolder &folder = tree.Folders[i];
    const TTreeFolder &parent = tree.Folders[size_t(folder.Parent)];
    const std::string name = fs::path(folder.OutputPath).filename().string();
    EXPECT_EQ(folder.OutputPath, parent.OutputPath.empty() ? name : parent.OutputPath + "/" + name);
    EXPECT_TRUE(namesBelow[parent.Path].insert(AsciiLower(name)).second) << folder.OutputPath;
    EXPECT_EQ(WebSafeFolderName(name), name) << folder.OutputPath;
  }
  for (const char *own : {"thumbnail", "picture", "thumbnail.htm"})
    EXPECT_FALSE(namesBelow[""].count(own)) << own;
  EXPECT_EQ(FolderAt(tree, "a#b")->OutputPath, "a_b");
  EXPECT_EQ(FolderAt(tree, "Kyoto/Day 2")->OutputPath, "Kyoto/Day 2");
}

TEST(FolderTree, SubAlbumsComeInOrderOfNameAndAreMadeBeforeTheirParent) {
  TTempFolder source, out;
  test::MakePhotoTree(source.Path());
  const TFolderTree tree =
      ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), test::PhotoTreeSettings());
  for (const TTreeFolder &folder : tree.Folders)
    for (size_t k = 1; k < folder.Children.size(); ++k)
      EXPECT_FALSE(ImageNameLess(tree.Folders[size_t(folder.Children[k])].Title,
                                 tree.Folders[size_t(folder.Children[k - 1])].Title))
          << folder.Path;
  const std::vector<int> order = tree.MakeOrder();
  ASSERT_EQ(order.size(), tree.Folders.size());
  EXPECT_EQ(order.back(), 0);
  for (size_t k = 0; k < order.size(); ++k)
    for (const int child : tree.Folders[size_t(order[k])].Children)
      EXPECT_LT(std::find(order.begin(), order.end(), child) - order.begin(), std::ptrdiff_t(k));
  EXPECT_EQ(tree.Depth(int(FolderAt(tree, "Kyoto/Day 2/Evening") - tree.Folders.data())), 3);
}

std::vector<std::string> SubAlbumTitles(const TFolderTree &tree, int folder) {
  std::vector<std::string> titles;
  for (const int child : tree.Folders[size_t(folder)].Children)
    titles.push_back(tree.Folders[size_t(child)].Title);
  return titles;
}

std::vector<std::string> EntryNames(const TTreeFolder &folder) {
  std::vector<std::string> names;
  for (const TListEntry &entry : folder.Entries)
    names.push_back(entry.FileName);
  return names;
}

TEST(FolderTree, UnderTheDateOrderEachFolderComesByItsEarliestPhotoBelowIt) {
  TTempFolder source, out;
  test::MakePhotoTree(source.Path());
  // Taken before the folder's other photos, named after them.
  test::MakeDatedJpeg(source / "Kyoto/z.jpg", 64, 48, "2026:04:11 09:00:00");
  // Trips holds no photo of its own: the one below it is the earliest of all.
  test::MakeDatedJpeg(source / "Trips/Lake/early.jpg", 64, 48, "2025:06:01 09:00:00");
  TAlbumSettings settings = test::PhotoTreeSettings();
  settings.ItemOrder = ioDate;
  TFolderTree tree = ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), settings);
  EXPECT_EQ(SubAlbumTitles(tree, 0), (std::vector<std::string>{"Trips", "kyoto", "a#b", "Kyoto"}));
  EXPECT_EQ(EntryNames(*FolderAt(tree, "Kyoto")), (std::vector<std::string>{"z.jpg", "a.jpg", "b.jpg"}));
  settings.ItemOrder = ioName;
  tree = ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), settings);
  EXPECT_EQ(EntryNames(*FolderAt(tree, "Kyoto")), (std::vector<std::string>{"a.jpg", "b.jpg", "z.jpg"}));
  EXPECT_EQ(SubAlbumTitles(tree, 0).front(), "a#b");
  EXPECT_EQ(SubAlbumTitles(tree, 0).back(), "Trips");
}

TEST(FolderTree, AnUnreadableFolderIsNamedWithTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "every folder is readable to root";
  TTempFolder source, out;
  test::MakePhotoTree(source.Path());
  ::chmod((source / "kyoto").c_str(), 0);
  const TFolderTree tree =
      ScanFolderTree(source.Path(), test::PhotoTreeTopEntries(), out.Path(), test::PhotoTreeSettings());
  ::chmod((source / "kyoto").c_str(), 0755);
  ASSERT_EQ(LeftOut(tree).count("kyoto"), 1u);
  for (const TLeftOutFolder &folder : tree.LeftOut) {
    if (folder.Path == "kyoto") {
      EXPECT_EQ(folder.Error, EACCES);
    }
  }
}

struct TWebSafeCase {
  const char *Name;
  std::string Given, Safe;
};
void PrintTo(const TWebSafeCase &c, std::ostream *os) { *os << c.Name; }

class WebSafeNameTest : public ::testing::TestWithParam<TWebSafeCase> {};

TEST_P(WebSafeNameTest, Name) { EXPECT_EQ(WebSafeFolderName(GetParam().Given), GetParam().Safe); }

INSTANTIATE_TEST_SUITE_P(
    Names, WebSafeNameTest,
    ::testing::Values(TWebSafeCase{"Plain", "Kyoto", "Kyoto"}, TWebSafeCase{"Blanks", "Day 2", "Day 2"},
                      TWebSafeCase{"Fragment", "a#b", "a_b"}, TWebSafeCase{"Query", "what?", "what_"},
                      TWebSafeCase{"Windows", "a:b*c\"d<e>f|g\\h", "a_b_c_d_e_f_g_h"},
                      TWebSafeCase{"PercentAmpersand", "50%&more", "50__more"},
                      TWebSafeCase{"TrailingDotsAndBlanks", "trip. . ", "trip"},
                      TWebSafeCase{"DotsOnly", "...", "_"},
                      TWebSafeCase{"Japanese", "\xE4\xBA\xAC\xE9\x83\xBD", "\xE4\xBA\xAC\xE9\x83\xBD"},
                      TWebSafeCase{"NotUtf8", "\x8B\x9E\x93\x8C", "____"},
                      TWebSafeCase{"Control", "tab\there", "tab_here"}),
    [](const ::testing::TestParamInfo<TWebSafeCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
