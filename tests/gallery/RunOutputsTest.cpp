// The planned outputs of a run: what each style, target and copy setting adds.
#include "RunOutputs.h"

#include <gtest/gtest.h>

namespace lorvane {
namespace {

struct TPlanCase {
  const char *Name;
  TPageStyle Style;
  TPageKind Kind;
  bool MakeHtml;
  std::vector<std::string> Files; // relative to "/out"
};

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
                  {"thumbnail.htm", "thumbnail/a.jpg.webp", "thumbnail/2x/a.jpg.webp",
                   "thumbnail/display/a.jpg.webp", "picture/a.jpg", "thumbnail/b.jpg.webp",
                   "thumbnail/2x/b.jpg.webp", "thumbnail/display/b.jpg.webp", "picture/b.jpg",
                   "thumbnail/photo-info.js"}},
        // Without a page the thumbnails alone are the table page's, JPEG.
        TPlanCase{"GalleryWithoutPage", psGallery, pkWeb, false, {"thumbnail/a.jpg", "thumbnail/b.jpg"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(RunOutputs, FoldersParentsFirst) {
  TAlbumSettings s;
  s.PageStyle = psGallery;
  EXPECT_EQ(PlanRunOutputs({}, "/out", s).Folders(),
            (std::vector<std::string>{"/out/thumbnail", "/out/thumbnail/2x", "/out/thumbnail/display",
                                      "/out/picture"}));
}

} // namespace
} // namespace lorvane
