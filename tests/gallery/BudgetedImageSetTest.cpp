// The gallery's images of one photo are made within the run's budget: the decode and the
// images it makes, of which a large display image is most.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BudgetedThumbnail.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

struct TBudgetCase {
  const char *Name;
  int ExtraBytes; // budget beyond what the decode and the images need
  bool Made;
};

void PrintTo(const TBudgetCase &c, std::ostream *os) { *os << c.Name; }

class BudgetedImageSet : public ::testing::TestWithParam<TBudgetCase> {};

TEST_P(BudgetedImageSet, HoldsTheDisplayImageWithTheDecode) {
  test::TTempFolder folder;
  const std::string photo = folder / "p.jpg";
  test::MakeJpeg(photo, 1200, 900);
  TImageRequest thumb, display;
  thumb.Options.BoxWidth = thumb.Options.BoxHeight = 150;
  display.Options.BoxWidth = display.Options.BoxHeight = 1000;
  display.Enlarge = false;
  const std::vector<TImageRequest> requests = {thumb, display};
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(photo), header));
  const uint64_t decode = header.MemoryAt(ImageSetDecodeScale(header, requests));
  const uint64_t images = ImageSetOutputBytes(header, requests);
  // The 1000 x 750 display image and its turned copy are most of it.
  EXPECT_GE(images, uint64_t(2 * 3 * 1000 * 750));

  TDecodeBudget budget(decode + images + uint64_t(int64_t(GetParam().ExtraBytes)));
  bool tooLarge = false;
  const TImageSetResult set = MakeImageSetWithin(photo, requests, budget, tooLarge);
  EXPECT_EQ(set.Ok, GetParam().Made);
  EXPECT_EQ(tooLarge, !GetParam().Made);
  if (set.Ok) {
    EXPECT_EQ(set.Images[1].Width(), 1000);
  }
  ReleaseKeptDecodeMemory(budget);
  EXPECT_EQ(budget.InUse(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Budgets, BudgetedImageSet,
                         ::testing::Values(TBudgetCase{"EnoughForBoth", 0, true},
                                           TBudgetCase{"OneByteShort", -1, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
