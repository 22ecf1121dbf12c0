// The files made of a photo (its thumbnails and display image, encoded) count in the run's
// budget from their encoding until they are written, and the pipeline still makes every
// entry when those waiting files fill the budget.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BudgetedThumbnail.h"
#include "EntrySteps.h"
#include "RunFixture.h"
#include "RunTexts.h"
#include "ThumbnailPipeline.h"

namespace lorvane {
namespace {

using test::TRunFixture;

// A photo of noise saved at quality 95: at quality 100 its display image is a large file.
void MakeNoisyJpeg(const std::string &path, int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x)
      bitmap.Row(y)[x] = uint8_t(random());
  const std::vector<uint8_t> bytes = EncodeThumbnail(bitmap, 95);
  test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

// The gallery's images at quality 100, the display box larger than any photo.
TMakeOptions GalleryAt100() {
  TMakeOptions options;
  options.Thumb.BoxWidth = options.Thumb.BoxHeight = 40;
  options.Quality = 100;
  options.Images = {TBoxRule::Box, TBoxRule::Box2x, TBoxRule::DisplayBox};
  options.DisplayWidth = options.DisplayHeight = 8192;
  return options;
}

uint64_t NeedOf(const std::string &path, const TMakeOptions &options) {
  TImageHeader header;
  EXPECT_TRUE(ReadImageHeader(TImageInput::File(path), header));
  return EncodedSetNeed(header, PageImageRequests(options));
}

// The bytes a made entry keeps until it is written: the shown thumbnail and the files.
uint64_t KeptBytes(const TMadeItem &made) {
  uint64_t bytes =
      made.ThumbFile.size() + 3 * uint64_t(made.Result.Thumb.Width()) * uint64_t(made.Result.Thumb.Height());
  for (const std::vector<uint8_t> &file : made.StyleFiles)
    bytes += file.size();
  return bytes;
}

std::vector<std::string> NoisyPhotos(const TRunFixture &f, int count) {
  std::vector<std::string> sources;
  for (int i = 0; i < count; ++i) {
    sources.push_back(f.Source / ("n" + std::to_string(i) + ".jpg"));
    MakeNoisyJpeg(sources.back(), 240 + 8 * i, 160, uint32_t(i));
  }
  return sources;
}

TEST(BudgetedFiles, StayInTheBudgetUntilThePageHasTakenThem) {
  TRunFixture f;
  const std::vector<std::string> sources = NoisyPhotos(f, 6);
  const TMakeOptions options = GalleryAt100();
  const uint64_t need = NeedOf(sources.back(), options); // the largest photo
  TDecodeBudget budget(2 * need + need / 2);
  {
    TThumbnailPipeline pipeline(sources, options, 4, &budget);
    for (const std::string &source : sources) {
      const TMadeItem made = pipeline.Next();
      const TMadeItem alone = MakeAndEncode(source, options);
      ASSERT_EQ(made.StyleFiles.size(), 2u);
      EXPECT_TRUE(made.ThumbFile == alone.ThumbFile && made.StyleFiles == alone.StyleFiles) << source;
      EXPECT_GE(made.Hold.Bytes(), KeptBytes(made));
      EXPECT_GE(budget.InUse(), made.Hold.Bytes());
    }
  }
  EXPECT_EQ(budget.InUse(), 0u);
  EXPECT_LE(budget.Peak(), budget.Total() + need);
}

TEST(BudgetedFiles, TheEntryThePageWaitsForIsMadeWhenWaitingFilesFillTheBudget) {
  // Room for one photo's decode and encoding: every file waiting for the page leaves too
  // little for the next, and eight workers run up to 32 entries ahead.
  TRunFixture f;
  const std::vector<std::string> sources = NoisyPhotos(f, 24);
  const TMakeOptions options = GalleryAt100();
  const uint64_t need = NeedOf(sources.back(), options);
  TDecodeBudget budget(need);
  {
    TThumbnailPipeline pipeline(sources, options, 8, &budget);
    for (const std::string &source : sources) {
      const TMadeItem made = pipeline.Next();
      EXPECT_TRUE(made.Result.Ok && !made.Result.TooLarge) << source;
      EXPECT_EQ(made.StyleFiles.size(), 2u) << source;
    }
  }
  EXPECT_EQ(budget.InUse(), 0u);
  EXPECT_EQ(budget.Waiting(), 0u);
  // Beyond the budget only by the entry the page waited for, beside files waiting.
  EXPECT_LE(budget.Peak(), budget.Total() + need);
}

struct TRunBudgetCase {
  const char *Name;
  int Jobs;
  int64_t Extra; // budget beyond one photo's decode and encoding
  bool Made;
};

void PrintTo(const TRunBudgetCase &c, std::ostream *os) { *os << c.Name; }

class RunBudgetForFiles : public ::testing::TestWithParam<TRunBudgetCase> {};

// Whole runs of the gallery page at quality 100 under a budget of one photo's need: its
// encoding counts in the estimate (one byte less and each photo is too large), and the run
// makes every photo as a run under the default budget does.
TEST_P(RunBudgetForFiles, HoldsEachPhotoWithItsFiles) {
  const auto set = [](TRunFixture &f) {
    f.Settings.PageStyle = psGallery;
    f.Settings.DisplaySizeX = f.Settings.DisplaySizeY = 8192;
    f.Settings.QualityOn = true;
    f.Settings.QualityValue = 100;
    f.Entries.clear();
    for (int i = 0; i < 6; ++i) {
      const std::string name = "n" + std::to_string(i) + ".jpg";
      MakeNoisyJpeg(f.Source / name, 240, 160, uint32_t(i));
      f.Entries.push_back({name, true});
    }
  };
  TRunFixture budgeted, unbounded;
  set(budgeted);
  set(unbounded);
  TAlbumSettings settings = budgeted.Settings;
  settings.SourceDirectory = budgeted.Source.Path();
  budgeted.DecodeBudget = NeedOf(budgeted.Source / "n0.jpg", MakeOptionsFor(settings)) + GetParam().Extra;
  budgeted.Jobs = GetParam().Jobs;
  const TRunSummary summary = budgeted.Run();
  unbounded.Run();
  if (GetParam().Made) {
    EXPECT_EQ(summary.Made, 6);
    ASSERT_EQ(test::ListTree(budgeted.Out.Path()), test::ListTree(unbounded.Out.Path()));
    for (const std::string &path : test::ListTree(unbounded.Out.Path()))
      if (path.back() != '/') {
        EXPECT_TRUE(test::ReadBytes(budgeted.Out / path) == test::ReadBytes(unbounded.Out / path)) << path;
      }
  } else {
    EXPECT_EQ(summary.Made, 0);
    TRunProblems problems;
    for (const TListEntry &entry : budgeted.Entries)
      problems.TooLarge.push_back(NameWithRefusal(
          entry.FileName, TReadRefusal::OverBudget(budgeted.DecodeBudget + 1, budgeted.DecodeBudget)));
    EXPECT_EQ(budgeted.Host.CallsStartingWith("ShowRunProblems"),
              std::vector<std::string>{"ShowRunProblems " + RunProblemsText(problems)});
  }
}

INSTANTIATE_TEST_SUITE_P(Budgets, RunBudgetForFiles,
                         ::testing::Values(TRunBudgetCase{"OnePhotoAtATimeWithOneJob", 1, 0, true},
                                           TRunBudgetCase{"OnePhotoAtATimeWithEightJobs", 8, 0, true},
                                           TRunBudgetCase{"OneByteShort", 8, -1, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
