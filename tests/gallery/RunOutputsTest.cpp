// The planned outputs of a run: what each style, target and copy setting adds.
#include "RunOutputs.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lorvane {
namespace {

// Files is compared as a sequence, so its order is part of what a case expects.
struct TPlanCase {
  const char *Name;
  TPageStyle Style;
  TPageKind Kind;
  bool MakeHtml;
  std::vector<std::string> Files; // relative to "/out"
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const TPlanCase &c, std::ostream *os) { *os << c.Name; }

class RunOutputsTest : public ::testing::TestWithParam<TPlanCase> {};

TEST_P(RunOutputsTest, EveryFileOnce) {
  const TPlanCase &c = GetParam();
  TAlbumSettings s;
  s.PageStyle = c.Style;
  s.PageKind = c.Kind;
  s.MakeHTML = c.MakeHtml;
  const std::vector<TListEntry> entries{{"a.jpg", true}, {"skip.jpg", false}, {"b.jpg", true}};
  const TRunOutputs outputs = PlanRunOutputs(entries, "/out", s);
  std::vector<std::string> expected;
  for (const std::string &file : c.Files)
    expected.push_back("/out/" + file);
  EXPECT_EQ(outputs.Files(), expected);
  ASSERT_EQ(outputs.Items.size(), 2u);
  EXPECT_EQ(outputs.Item(2).FileName, "b.jpg");
}

INSTANTIATE_TEST_SUITE_P(
    Styles, RunOutputsTest,
    ::testing::Values(
        TPlanCase{"TableWeb",
                  psTable,
                  pkWeb,
                  true,
                  {"thumbnail.htm", "thumbnail/a.jpg", "picture/a.jpg", "thumbnail/b.jpg", "picture/b.jpg"}},
        TPlanCase{
            "TableLocal", psTable, pkLocal, true, {"thumbnail.htm", "thumbnail/a.jpg", "thumbnail/b.jpg"}},
        TPlanCase{"TableCdrom",
                  psTable,
                  pkCDROM,
                  true,
                  {"thumbnail.htm", "thumbnail/a.jpg", "picture/a.jpg", "thumbnail/b.jpg", "picture/b.jpg",
                   "autorun.inf"}},
        TPlanCase{"GalleryWeb",
                  psGallery,
                  pkWeb,
                  true,
                  // WebP thumbnails and 2x, JPEG display images.
                  {"thumbnail.htm", "thumbnail/a.jpg.webp", "thumbnail/2x/a.jpg.webp",
                   "thumbnail/display/a.jpg", "picture/a.jpg", "thumbnail/b.jpg.webp",
                   "thumbnail/2x/b.jpg.webp", "thumbnail/display/b.jpg", "picture/b.jpg",
                   "thumbnail/photo-info.js"}},
        // Without a page the thumbnails alone are the table page's, JPEG.
        TPlanCase{"GalleryWithoutPage", psGallery, pkWeb, false, {"thumbnail/a.jpg", "thumbnail/b.jpg"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// Where a HEIC photo's full-size JPEG goes, the page linking it as the original browsers can
// show: beside the copy, and for a gallery page viewed here in the copies' folder made for it.
struct TFullSizeCase {
  const char *Name;
  TPageStyle Style;
  TPageKind Kind;
  bool Copy;
  std::string WebVersion; // empty: none is made
};

void PrintTo(const TFullSizeCase &c, std::ostream *os) { *os << c.Name; }

class RunOutputsFullSizeTest : public ::testing::TestWithParam<TFullSizeCase> {};

TEST_P(RunOutputsFullSizeTest, AHeicPhotosJpeg) {
  const TFullSizeCase &c = GetParam();
  TAlbumSettings s;
  s.PageStyle = c.Style;
  s.PageKind = c.Kind;
  s.CopyOriginals = c.Copy;
  const TRunOutputs outputs = PlanRunOutputs({{"a.HEIC", true}, {"b.jpg", true}}, "/out", s);
  EXPECT_EQ(outputs.Item(1).WebVersion, c.WebVersion);
  EXPECT_EQ(outputs.Item(2).WebVersion, "");
  const std::vector<std::string> folders = outputs.Folders(), files = outputs.Files();
  const bool folderMade = std::find(folders.begin(), folders.end(), "/out/picture") != folders.end();
  EXPECT_EQ(folderMade, c.Copy && c.Kind != pkLocal || !c.WebVersion.empty());
  EXPECT_EQ(std::count(files.begin(), files.end(), c.WebVersion), c.WebVersion.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RunOutputsFullSizeTest,
    ::testing::Values(TFullSizeCase{"GalleryWeb", psGallery, pkWeb, true, "/out/picture/a.HEIC.jpg"},
                      TFullSizeCase{"TableWeb", psTable, pkWeb, true, "/out/picture/a.HEIC.jpg"},
                      TFullSizeCase{"GalleryWebWithoutCopies", psGallery, pkWeb, false, ""},
                      TFullSizeCase{"GalleryHere", psGallery, pkLocal, false, "/out/picture/a.HEIC.jpg"},
                      // The table page viewed here links the sources themselves.
                      TFullSizeCase{"TableHere", psTable, pkLocal, false, ""}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(RunOutputs, FoldersParentsFirst) {
  TAlbumSettings s;
  s.PageStyle = psGallery;
  // With no entries the folders follow from the settings alone. Created in this order, thumbnail
  // exists before 2x and display are made inside it.
  EXPECT_EQ(PlanRunOutputs({}, "/out", s).Folders(),
            (std::vector<std::string>{"/out/thumbnail", "/out/thumbnail/2x", "/out/thumbnail/display",
                                      "/out/picture"}));
}

} // namespace
} // namespace lorvane
