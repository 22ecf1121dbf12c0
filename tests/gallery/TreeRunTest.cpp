// A run over a folder tree: one album of albums, its pages linked every way (breadcrumbs, the
// link up, the sub-albums' cards), in both page styles, made again by --update where anything
// in the tree changed, and left as it was by a stop.
#include "RunHost.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

#include "FolderTree.h"
#include "RecordingHost.h"
#include "RunTexts.h"
#include "StopRequest.h"
#include "TextCodec.h"
#include "TreeFixture.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempFolder;

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string &folder) {
  std::map<std::string, std::string> files;
  for (const std::string &path : test::ListTree(folder))
    files[path] = path.back() == '/' ? "/" : ReadBytes(folder + "/" + path);
  return files;
}

// The pages below the folder with their bytes.
std::map<std::string, std::string> Pages(const std::string &folder) {
  std::map<std::string, std::string> pages;
  for (const auto &[path, bytes] : Snapshot(folder))
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".htm") == 0) pages[path] = bytes;
  return pages;
}

std::string PercentDecoded(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '%' && i + 2 < text.size()) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  return out;
}

// The local addresses a page names (href and src, in order, <base> applied), as paths.
std::vector<std::string> LinkedPaths(const std::string &pagePath, bool hrefsOnly = false) {
  // The markup alone: the script's own text is no link.
  std::string page = ReadBytes(pagePath);
  for (size_t from = page.find("<script>"); from != std::string::npos; from = page.find("<script>", from + 1))
    if (const size_t to = page.find("</script>", from); to != std::string::npos)
      page.erase(from + 8, to - from - 8);
  const fs::path folder = fs::path(pagePath).parent_path();
  std::smatch m;
  std::string base;
  if (std::regex_search(page, m, std::regex("<base href=\"([^\"]*)\">"))) base = m[1];
  std::vector<std::string> paths;
  // Quoted, or bare as the gallery's cells have them.
  const std::regex address(hrefsOnly ? "\\s(?:href|HREF)=(?:\"([^\"]*)\"|([^\\s\">]+))"
                                     : "\\s(?:href|HREF|src|SRC)=(?:\"([^\"]*)\"|([^\\s\">]+))");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), address); it != std::sregex_iterator();
       ++it) {
    std::string link = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    if (link.find(':') != std::string::npos || link.empty() || link[0] == '#') continue;
    if (const std::string_view before = std::string_view(page).substr(0, size_t(it->position()));
        before.size() >= 5 && before.substr(before.size() - 5) == "<base")
      continue;
    link = std::regex_replace(link, std::regex("&amp;"), "&");
    // The file a fragment is in; a place in the page itself is no link to follow.
    const bool fragment = link.find('#') != std::string::npos;
    link = link.substr(0, link.find('#'));
    const std::string path = (folder / base / PercentDecoded(link)).lexically_normal().string();
    if (fragment && path == fs::path(pagePath).lexically_normal().string()) continue;
    paths.push_back(path);
  }
  return paths;
}

struct TTreeRun {
  TTempFolder Source, Out;
  TAlbumSettings Settings = test::PhotoTreeSettings();
  test::TRecordingHost Host;
  int Jobs = 1;

  TTreeRun() { test::MakePhotoTree(Source.Path()); }
  TRunSummary Run(bool update = false) { return RunInto(Out.Path(), update); }
  TRunSummary RunInto(const std::string &out, bool update = false) {
    const TFolderTree tree = ScanFolderTree(Source.Path(), test::PhotoTreeTopEntries(), out, Settings);
    return RunTreeGeneration(tree, out, Settings, Host, Jobs, update);
  }
  std::string Page(const std::string &folder = "") const {
    return ReadBytes(folder.empty() ? Out / "thumbnail.htm" : Out / (folder + "/thumbnail.htm"));
  }
  // The page as UTF-8 text: the table page is CP932.
  std::string PageText(const std::string &folder = "") const {
    const std::string bytes = Page(folder);
    return Settings.PageStyle == psTable ? Cp932ToUtf8(bytes) : bytes;
  }
};

class TreeRunStyleTest : public ::testing::TestWithParam<TPageStyle> {
protected:
  void SetUp() override {
    ::setenv("LORVANE_LANG", "en", 1); // the gallery page's own words
    Run.Settings.PageStyle = GetParam();
    Run.Settings.CopyOriginals = true;
  }
  TTreeRun Run;
};

TEST_P(TreeRunStyleTest, EveryLinkOfEveryPageResolves) {
  Run.Run();
  const std::map<std::string, std::string> pages = Pages(Run.Out.Path());
  // The top, each sub-album (a folder of folders too), each in its own folder.
  EXPECT_EQ(pages.size(), 8u);
  for (const char *page : {"thumbnail.htm", "Kyoto/thumbnail.htm", "Kyoto/Day 2/thumbnail.htm",
                           "Kyoto/Day 2/Evening/thumbnail.htm", "a_b/thumbnail.htm", "Trips/thumbnail.htm",
                           "Trips/Lake/thumbnail.htm"})
    EXPECT_TRUE(pages.count(page)) << page;
  for (const auto &[page, bytes] : pages)
    for (const std::string &path : LinkedPaths(Run.Out / page)) {
      EXPECT_TRUE(fs::is_regular_file(path)) << page << " links " << path;
      EXPECT_EQ(path.rfind(Run.Out.Path() + "/", 0), 0u) << page << " leads out: " << path;
    }
}

// The background picture the user named beside the top page is the one every page shows.
TEST_P(TreeRunStyleTest, EveryPageShowsTheTopPagesBackgroundPicture) {
  Run.Settings.BkImageOn = true;
  Run.Settings.BkImageName = "back.jpg";
  Run.Run();
  // The gallery page's addresses start in its thumbnail folder.
  const std::string up = GetParam() == psGallery ? "../" : "";
  EXPECT_NE(Run.Page().find("\"" + up + "back.jpg\""), std::string::npos);
  EXPECT_NE(Run.Page("Kyoto/Day 2").find("\"" + up + "../../back.jpg\""), std::string::npos)
      << Run.Page("Kyoto/Day 2");
  // A place of its own stays where it is.
  Run.Settings.BkImageName = "https://example.com/back.jpg";
  Run.Run();
  EXPECT_NE(Run.Page("Kyoto/Day 2").find("//example.com/back.jpg\""), std::string::npos);
  EXPECT_EQ(Run.Page("Kyoto/Day 2").find("../https"), std::string::npos);
}

TEST_P(TreeRunStyleTest, BreadcrumbsAndTheLinkUpLeadBack) {
  Run.Run();
  const std::vector<std::string> links = LinkedPaths(Run.Out / "Kyoto/Day 2/Evening/thumbnail.htm", true);
  ASSERT_GE(links.size(), 4u);
  // The album's title, each folder above, then the link up.
  EXPECT_EQ(links[0], Run.Out / "thumbnail.htm");
  EXPECT_EQ(links[1], Run.Out / "Kyoto/thumbnail.htm");
  EXPECT_EQ(links[2], Run.Out / "Kyoto/Day 2/thumbnail.htm");
  EXPECT_EQ(links[3], Run.Out / "Kyoto/Day 2/thumbnail.htm");
  const std::string text = Run.PageText("Kyoto/Day 2/Evening");
  const size_t year = text.find(">Year<"), kyoto = text.find(">Kyoto<"), day = text.find(">Day 2<");
  EXPECT_TRUE(year < kyoto && kyoto < day && day != std::string::npos) << text.substr(0, 2000);
  // The top page has no way up.
  EXPECT_EQ(Run.PageText().find(GetParam() == psTable ? " &gt; " : "class=\"crumbs\""), std::string::npos);
}

TEST_P(TreeRunStyleTest, SubAlbumsComeFirstWithCoverCountsAndDates) {
  Run.Run();
  const std::string top = Run.PageText();
  const bool table = GetParam() == psTable;
  const std::vector<std::string> links = LinkedPaths(Run.Out / "thumbnail.htm");
  // The gallery's thumbnails are WebP by default, the table page's JPEG.
  const std::string ext = table ? "" : ".webp";
  // The sub-albums' covers and pages before the first photo of the page's own.
  const auto own = std::find(links.begin(), links.end(), Run.Out / ("thumbnail/top.jpg" + ext));
  ASSERT_NE(own, links.end()) << ::testing::PrintToString(links);
  const std::set<std::string> before(links.begin(), own);
  for (const char *page : {"Kyoto/thumbnail.htm", "a_b/thumbnail.htm", "Trips/thumbnail.htm"})
    EXPECT_TRUE(before.count(Run.Out / page)) << page;
  // A folder of folders shows the first photo below it.
  EXPECT_TRUE(before.count(Run.Out / ("Trips/Lake/thumbnail/g.jpg" + ext)));
  EXPECT_TRUE(before.count(Run.Out / ("Kyoto/thumbnail/a.jpg" + ext)));
  // Kyoto holds four photos below it; the one without a date counts by its file's day.
  if (table) {
    EXPECT_NE(top.find("<BR>Kyoto<BR>\xE5\x86\x99\xE7\x9C\x9F 4 \xE6\x9E\x9A<BR>2026\xE5\xB9\xB4"
                       "4\xE6\x9C\x88"
                       "12\xE6\x97\xA5 &#8211; 4\xE6\x9C\x88"
                       "15\xE6\x97\xA5"),
              std::string::npos)
        << top;
    EXPECT_NE(top.find("<BR>Trips<BR>\xE5\x86\x99\xE7\x9C\x9F 1 \xE6\x9E\x9A<BR>2026\xE5\xB9\xB4"
                       "7\xE6\x9C\x88"
                       "1\xE6\x97\xA5"),
              std::string::npos);
  } else {
    EXPECT_NE(top.find("<span class=\"album-title\">Kyoto</span><span class=\"album-count\">4 photos</span>"
                       "<span class=\"album-dates\">12 Apr \xE2\x80\x93 15 Apr 2026</span>"),
              std::string::npos)
        << top;
    EXPECT_NE(top.find("<span class=\"album-title\">kyoto</span><span class=\"album-count\">1 photo</span>"
                       "<span class=\"album-dates\">30 Dec 2025</span>"),
              std::string::npos);
    // The viewer stays within the page's photos: the cards are outside its grid.
    EXPECT_LT(top.find("class=\"albums\""), top.find("class=\"grid\""));
  }
  // A sub-album named as its folder, a#b in its web-safe folder.
  EXPECT_NE(Run.PageText("a_b").find(table ? "<H1>a#b</H1>" : "<h1>a#b</h1>"), std::string::npos);
}

TEST_P(TreeRunStyleTest, AFolderWithoutSubAlbumsMakesTheSameAlbumAsWithout) {
  TTempFolder flatOut;
  Run.Settings.Title = "Flat";
  fs::remove_all(Run.Source.Path());
  fs::create_directory(Run.Source.Path());
  test::MakeDatedJpeg(Run.Source / "top.jpg", 64, 48, "2026:04:01 08:00:00");
  Run.Run();
  RunGeneration(test::PhotoTreeTopEntries(), Run.Source.Path(), flatOut.Path(), Run.Settings, Run.Host);
  EXPECT_EQ(Snapshot(Run.Out.Path()), Snapshot(flatOut.Path()));
}

TEST_P(TreeRunStyleTest, WithoutSubFoldersTheFoldersBelowChangeNothing) {
  // The switch off: a run of the top folder is that of a folder without the tree below it.
  TTempFolder alone, aloneOut;
  test::MakeDatedJpeg(alone / "top.jpg", 64, 48, "2026:04:01 08:00:00");
  RunGeneration(test::PhotoTreeTopEntries(), Run.Source.Path(), Run.Out.Path(), Run.Settings, Run.Host);
  RunGeneration(test::PhotoTreeTopEntries(), alone.Path(), aloneOut.Path(), Run.Settings, Run.Host);
  EXPECT_EQ(Snapshot(Run.Out.Path()), Snapshot(aloneOut.Path()));
}

TEST_P(TreeRunStyleTest, TwoJobsMakeTheSameAlbum) {
  TTempFolder second;
  Run.Run();
  Run.Jobs = 2;
  Run.RunInto(second.Path());
  EXPECT_EQ(Pages(Run.Out.Path()), Pages(second.Path()));
  EXPECT_EQ(test::ListTree(Run.Out.Path()), test::ListTree(second.Path()));
}

INSTANTIATE_TEST_SUITE_P(Styles, TreeRunStyleTest, ::testing::Values(psTable, psGallery),
                         [](const ::testing::TestParamInfo<TPageStyle> &info) {
                           return std::string(info.param == psTable ? "Table" : "Gallery");
                         });

TEST(TreeRun, OneRunOverTheTreeWithOneProgress) {
  TTreeRun run;
  const TRunSummary summary = run.Run();
  EXPECT_EQ(summary.Made, 8);
  EXPECT_EQ(run.Host.CallsStartingWith("SetProgressRange"),
            std::vector<std::string>{"SetProgressRange 1..8"});
  const std::vector<std::string> status = run.Host.CallsStartingWith("SetStatusText");
  ASSERT_EQ(status.size(), 8u);
  // Each sub-album before the page above it; the top's own photos last, by the top folder's name.
  EXPECT_EQ(status.front(), "SetStatusText " + ConvertingInTreeText(1, 8, "a#b"));
  EXPECT_EQ(status.back(),
            "SetStatusText " + ConvertingInTreeText(8, 8, fs::path(run.Source.Path()).filename().string()));
}

TEST(TreeRun, TheProgressCountsPhotosOfTheWholeTree) {
  EXPECT_EQ(ConvertingInTreeText(312, 4210, "Kyoto/Day 2"),
            " \xE5\xA4\x89\xE6\x8F\x9B\xE4\xB8\xAD... 4,210 \xE6\x9E\x9A\xE4\xB8\xAD 312 "
            "\xE6\x9E\x9A\xE7\x9B\xAE\xE3\x80\x81Kyoto/Day 2");
}

TEST(TreeRun, LeftOutFoldersAreNamedAfterTheRun) {
  TTreeRun run;
  run.Run();
  const std::vector<std::string> problems = run.Host.CallsStartingWith("ShowRunProblems");
  ASSERT_EQ(problems.size(), 1u);
  for (const TLeftOutFolder &folder : {TLeftOutFolder{".hidden", TLeftOutFolderReason::Hidden},
                                       TLeftOutFolder{"old", TLeftOutFolderReason::RunRecord},
                                       TLeftOutFolder{"Kyoto/up", TLeftOutFolderReason::LinkedTwice}})
    EXPECT_NE(problems[0].find(LeftOutFolderText(folder)), std::string::npos) << problems[0];
  EXPECT_EQ(problems[0].find("empty"), std::string::npos);
}

TEST(TreeRun, NothingIsWrittenOutsideTheOutputFolder) {
  TTreeRun run;
  const std::map<std::string, std::string> before = Snapshot(run.Source.Path());
  run.Settings.CopyOriginals = true;
  run.Run();
  EXPECT_EQ(Snapshot(run.Source.Path()), before);
}

TEST(TreeRun, UpdateRemakesWhatChangedAnywhereAndDropsWhatIsGone) {
  TTreeRun run;
  run.Settings.CopyOriginals = true;
  run.Run();
  const std::map<std::string, std::string> pages = Pages(run.Out.Path());

  TRunSummary summary = run.Run(true);
  EXPECT_EQ(summary.Made, 0);
  EXPECT_EQ(summary.Reused, 8);
  EXPECT_EQ(summary.CopiesReused, 8);
  EXPECT_EQ(Pages(run.Out.Path()), pages);

  // A sub-folder added, a photo deep below changed, a folder of folders removed.
  fs::create_directory(run.Source / "New");
  test::MakeDatedJpeg(run.Source / "New/n.jpg", 64, 48, "2026:05:05 12:00:00");
  test::MakeJpeg(run.Source / "Kyoto/Day 2/c.jpg", 60, 60);
  fs::remove_all(run.Source / "Trips");
  summary = run.Run(true);
  EXPECT_EQ(summary.Made, 2);
  EXPECT_EQ(summary.Reused, 6);
  EXPECT_TRUE(fs::is_regular_file(run.Out / "New/thumbnail.htm"));
  EXPECT_FALSE(fs::exists(run.Out / "Trips"));
  const std::vector<std::string> links = LinkedPaths(run.Out / "thumbnail.htm");
  EXPECT_EQ(std::count(links.begin(), links.end(), run.Out / "New/thumbnail.htm"), 1);
  EXPECT_EQ(std::count(links.begin(), links.end(), run.Out / "Trips/thumbnail.htm"), 0);

  // The album is a full run's.
  TTempFolder full;
  run.RunInto(full.Path());
  EXPECT_EQ(Pages(run.Out.Path()), Pages(full.Path()));
  EXPECT_EQ(test::ListTree(run.Out.Path()), test::ListTree(full.Path()));
}

TEST(TreeRun, AStopLeavesTheWholeEarlierTree) {
  TTreeRun run;
  run.Settings.CopyOriginals = true;
  run.Run();
  const std::map<std::string, std::string> earlier = Snapshot(run.Out.Path());
  run.Settings.Title = "Second";
  fs::create_directory(run.Source / "New");
  test::MakeJpeg(run.Source / "New/n.jpg", 64, 48);
  run.Host.OnProcessEvents = [](int call) {
    if (call == 5) RequestStop(SIGTERM);
  };
  int signal = 0;
  try {
    run.Run();
  } catch (const ERunStopped &stopped) {
    signal = stopped.Signal;
  }
  ClearStopRequest();
  EXPECT_EQ(signal, SIGTERM);
  const std::map<std::string, std::string> after = Snapshot(run.Out.Path());
  for (const auto &[path, bytes] : after)
    EXPECT_TRUE(earlier.count(path) && earlier.at(path) == bytes) << "changed: " << path;
  for (const auto &[path, bytes] : earlier)
    EXPECT_TRUE(after.count(path)) << "gone: " << path;
}

TEST(TreeRun, AFolderThatGoesAwayIsNamedAndTheRestIsMade) {
  TTreeRun run;
  // The first photo made is the deepest; Trips comes later.
  run.Host.OnProcessEvents = [&run](int call) {
    if (call == 1) fs::remove_all(run.Source / "Trips");
  };
  const TRunSummary summary = run.Run();
  EXPECT_EQ(summary.Made, 7);
  EXPECT_EQ(summary.Unreadable, 1);
  const std::vector<std::string> problems = run.Host.CallsStartingWith("ShowRunProblems");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(LeftOutFolderText({"Trips/Lake", TLeftOutFolderReason::Vanished})),
            std::string::npos)
      << problems[0];
  EXPECT_TRUE(fs::is_regular_file(run.Out / "Kyoto/thumbnail/a.jpg"));
  EXPECT_TRUE(fs::is_regular_file(run.Out / "thumbnail.htm"));
}

} // namespace
} // namespace lorvane
