// A whole run for each target, with copies on and off: the files made and the links.
#include "RunHost.h"

#include <gtest/gtest.h>

#include "OutputLayout.h"
#include "RunFixture.h"

namespace lorvane {
namespace {

using Tree = std::set<std::string>;

// Extra has to name every further file, since the tree is compared as a whole: a file too many
// fails a case just as a missing one does.
struct TTargetCase {
  const char *Name;
  TPageKind Kind;
  bool Copy;
  Tree Extra;         // beyond the page and the three thumbnails
  const char *HrefOf; // the link of a.jpg; "<src>" stands for the source folder
};

void PrintTo(const TTargetCase &c, std::ostream *os) { *os << c.Name; }

// ListTree gives a folder as an entry of its own with a slash at the end, so "picture/" is listed
// beside the files in it.
const Tree kCopies{"picture/", "picture/a.jpg", "picture/b.jpg", "picture/c.jpg"};

class GenerationTargetsTest : public ::testing::TestWithParam<TTargetCase> {};

TEST_P(GenerationTargetsTest, MakesTheLayout) {
  const TTargetCase &c = GetParam();
  test::TRunFixture f;
  f.Settings.PageKind = c.Kind;
  f.Settings.CopyOriginals = c.Copy;
  TRunSummary summary = f.Run();

  Tree expected{"thumbnail.htm", "thumbnail/", "thumbnail/a.jpg", "thumbnail/b.jpg", "thumbnail/c.jpg"};
  expected.insert(c.Extra.begin(), c.Extra.end());
  EXPECT_EQ(test::ListTree(f.Out.Path()), expected);
  // The expected value is read from Extra, not from Copy, because the setting alone does not
  // decide: LocalCopy has Copy on, yet expects no picture folder and Copied false.
  EXPECT_EQ(summary.Copied, c.Extra.count("picture/") > 0);
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/a.jpg"), "40x30");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/b.jpg"), "30x40");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/c.jpg"), "40x40");
  // The loop variable is a std::string so that "picture/" + name joins the two; two plain literals
  // could not be added.
  for (const std::string name : {"a.jpg", "b.jpg", "c.jpg"}) {
    if (c.Extra.count("picture/" + name)) {
      EXPECT_EQ(test::ReadBytes(f.Out / ("picture/" + name)), test::ReadBytes(f.Source / name));
    }
  }
  if (c.Extra.count("autorun.inf")) {
    EXPECT_EQ(test::ReadBytes(f.Out / "autorun.inf"),
              "[autorun]\r\nopen=rundll32.exe url.dll,FileProtocolHandler thumbnail.htm\r\n");
  }

  std::string href = c.HrefOf;
  // The source folder is a temporary one whose path is known only at run time, so the table holds
  // a mark of five characters that is replaced here. Links without the mark stay as they are.
  if (auto at = href.find("<src>"); at != std::string::npos) href.replace(at, 5, f.Source.Path());
  // The whole cell is matched in one piece, so its order and attributes are fixed as well. The
  // source is 64 by 48 and the thumbnail 40 by 30, both scaled by 0.625. The literal is split
  // before 48 because those digits would otherwise join the hex escape.
  const std::string cell =
      "<A HREF=\"" + href +
      "\"><IMG SRC=\"thumbnail/a.jpg\" ALT=\"[a.jpg]\" WIDTH=\"40\" HEIGHT=\"30\" BORDER=\"1\">"
      "</A><FONT COLOR=\"#000000\"><BR>a.jpg<BR>64\x81\x7E"
      "48<BR>";
  EXPECT_NE(f.Page().find(cell), std::string::npos) << f.Page();
}

// Without copies a web or CD-ROM page links to the bare name, a.jpg, beside the page. A local page
// links to the source by its full path whether copying is on or off. autorun.inf is made for a
// CD-ROM page with copies, not for one without.
INSTANTIATE_TEST_SUITE_P(Targets, GenerationTargetsTest,
                         ::testing::Values(TTargetCase{"WebCopy", pkWeb, true, kCopies, "picture/a.jpg"},
                                           TTargetCase{"WebNoCopy", pkWeb, false, {}, "a.jpg"},
                                           TTargetCase{"CdromCopy", pkCDROM, true,
                                                       Tree{"picture/", "picture/a.jpg", "picture/b.jpg",
                                                            "picture/c.jpg", "autorun.inf"},
                                                       "picture/a.jpg"},
                                           TTargetCase{"CdromNoCopy", pkCDROM, false, {}, "a.jpg"},
                                           TTargetCase{"LocalCopy", pkLocal, true, {}, "file://<src>/a.jpg"},
                                           TTargetCase{
                                               "LocalNoCopy", pkLocal, false, {}, "file://<src>/a.jpg"}),
                         [](const auto &info) { return std::string(info.param.Name); });

// With MakeHTML off, the target, the copy option and the browser option have no effect, although
// they are set here.
TEST(GenerationTargets, WithoutPageOnlyThumbnails) {
  test::TRunFixture f;
  f.Settings.MakeHTML = false;
  f.Settings.PageKind = pkCDROM;
  f.Settings.CopyOriginals = true;
  f.Settings.OpenBrowser = true;
  f.Run();
  EXPECT_EQ(test::ListTree(f.Out.Path()),
            (Tree{"thumbnail/", "thumbnail/a.jpg", "thumbnail/b.jpg", "thumbnail/c.jpg"}));
  EXPECT_TRUE(f.Host.CallsStartingWith("OpenPage").empty());
}

// RunGeneration is called directly because source and output are the same folder here. Page,
// thumbnails and copies all take their names from that folder; the underscore before the copy
// folder keeps copies and thumbnails, which share their file names, from landing in one place.
TEST(GenerationTargets, OutputIntoTheSourceFolderWithDerivedNames) {
  test::TRunFixture f;
  f.Settings.PageKind = pkWeb;
  f.Settings.CopyOriginals = true;
  f.Settings.FolderToOriginalName = f.Settings.FolderToThumbName = f.Settings.FolderToHTMLName = true;
  // This turns the three flags into names in the settings and so has to come before the run, which
  // is given the finished settings.
  ApplyFolderNameOptions(f.Settings, f.Source.Path());
  const std::string base = FolderBaseName(f.Source.Path());
  RunGeneration(f.Entries, f.Source.Path(), f.Source.Path(), f.Settings, f.Host);
  const Tree tree = test::ListTree(f.Source.Path());
  // One item is written as a std::string so that the braces hold a single type; the loop could not
  // deduce one from a mix with a bare literal. The plain a.jpg checks that the source image is
  // still there.
  for (const std::string &item : {base + ".htm", base + "/a.jpg", base + "/c.jpg", "_" + base + "/a.jpg",
                                  "_" + base + "/c.jpg", std::string("a.jpg")})
    EXPECT_EQ(tree.count(item), 1u) << item;
  const std::string page = test::ReadBytes(f.Source / (base + ".htm"));
  EXPECT_NE(page.find("<A HREF=\"_" + base + "/a.jpg\"><IMG SRC=\"" + base + "/a.jpg\""), std::string::npos);
}

} // namespace
} // namespace lorvane
