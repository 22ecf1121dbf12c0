// The page styles' table: what each entry asks of a run, and how it is found by name.
#include "PageStyles.h"

#include <gtest/gtest.h>

#include "EntrySteps.h"
#include "ThumbnailPipeline.h"
#include "UpdateState.h"

namespace lorvane {
namespace {

// Names match exactly, case included: "Gallery" with a capital finds nothing. The address
// comparison requires the lookup by style to return the table's own element, not an equal copy.
TEST(PageStyles, EachStyleIsFoundByItsNameAndUnknownNamesAreNot) {
  for (const TPageStyleEntry &entry : PageStyles()) {
    const TPageStyleEntry *named = PageStyleNamed(entry.Name);
    ASSERT_NE(named, nullptr) << entry.Name;
    EXPECT_EQ(named->Style, entry.Style);
    EXPECT_EQ(&PageStyleEntry(entry.Style), &entry);
  }
  EXPECT_EQ(PageStyleNamed("Gallery"), nullptr);
  EXPECT_EQ(PageStyleNamed(""), nullptr);
}

struct TRequestCase {
  const char *Name;
  TPageStyle Style;
  bool MakeHtml;
  // The vectors are compared in order, so a style that asks for the same boxes in another sequence
  // fails.
  std::vector<std::pair<int, int>> Boxes; // of each image asked, thumbnail first
};

void PrintTo(const TRequestCase &c, std::ostream *os) { *os << c.Name; }

class PageStyleRequestTest : public ::testing::TestWithParam<TRequestCase> {};

// With a 160 x 120 thumbnail box the gallery asks for 480 x 120 (three times the width at the same
// height), then double that, 960 x 240, then the display box. Without a page to write, it falls
// back to the plain thumbnail box, as the table does.
TEST_P(PageStyleRequestTest, TheStyleSaysWhichImagesEachPhotoGets) {
  const TRequestCase &c = GetParam();
  TAlbumSettings s;
  s.PageStyle = c.Style;
  s.MakeHTML = c.MakeHtml;
  s.ThumbSizeX = 160;
  s.ThumbSizeY = 120;
  s.DisplaySizeX = 1600;
  s.DisplaySizeY = 1200;
  std::vector<std::pair<int, int>> boxes;
  for (const TImageRequest &request : PageImageRequests(MakeOptionsFor(s)))
    boxes.emplace_back(request.Options.BoxWidth, request.Options.BoxHeight);
  EXPECT_EQ(boxes, c.Boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PageStyleRequestTest,
    ::testing::Values(TRequestCase{"Table", psTable, true, {{160, 120}}},
                      TRequestCase{"GalleryWithoutPage", psGallery, false, {{160, 120}}},
                      TRequestCase{"Gallery", psGallery, true, {{480, 120}, {960, 240}, {1600, 1200}}}),
    [](const auto &info) { return std::string(info.param.Name); });

// The added 1 stands for the thumbnail, which comes first in a style's images; only the images
// after it need room in the record.
TEST(PageStyles, TheUpdateRecordHoldsEveryStylesFurtherImages) {
  for (const TPageStyleEntry &entry : PageStyles())
    EXPECT_LE(entry.Images.size(), RecordedStyleImages + 1) << entry.Name;
}

// Widening the display box by 100 pixels must alter the gallery's key, while the table style has
// an empty one.
TEST(PageStyles, TheUpdateKeyFollowsTheBoxesOfTheStylesImages) {
  TAlbumSettings table;
  EXPECT_EQ(StyleImagesKey(table), "") << "the table page's record stays as it was";
  TAlbumSettings gallery;
  gallery.PageStyle = psGallery;
  TAlbumSettings larger = gallery;
  larger.DisplaySizeX += 100;
  EXPECT_NE(StyleImagesKey(gallery), "");
  EXPECT_NE(StyleImagesKey(gallery), StyleImagesKey(larger));
}

} // namespace
} // namespace lorvane
