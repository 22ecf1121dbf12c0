#include <gtest/gtest.h>

#include <vector>

#include "ImagingTestSupport.h"
#include "Progress.h"
#include "Stretch.h"

namespace lorvane {
namespace {

// A millisecond clock the test sets by hand, optionally advancing on every read.
uint32_t FakeNow = 0;
uint32_t FakeStep = 0;
uint32_t FakeClock() { return FakeNow += FakeStep; }

struct TCall {
  int32_t Percent;
  uint32_t Time;
};
std::vector<TCall> Calls;
void Record(int32_t percent) { Calls.push_back({percent, FakeNow}); }

class ProgressTest : public ::testing::Test {
protected:
  void SetUp() override {
    FakeNow = 1000;
    FakeStep = 0;
    Calls.clear();
    SetProgressClock(FakeClock);
  }
  void TearDown() override { SetProgressClock(nullptr); }

  static std::vector<int32_t> Percents() {
    std::vector<int32_t> values;
    for (const TCall &call : Calls)
      values.push_back(call.Percent);
    return values;
  }
};

TEST_F(ProgressTest, ZeroResetsTheTimerWithoutACall) {
  ReportProgress(0, Record);
  FakeNow += 49;
  ReportProgress(10, Record);
  EXPECT_TRUE(Calls.empty());
  FakeNow += 1;
  ReportProgress(11, Record);
  FakeNow += 10;
  ReportProgress(12, Record);
  EXPECT_EQ(Percents(), std::vector<int32_t>{11});
  FakeNow += 50; // fifty after the last report, not after the reset
  ReportProgress(13, Record);
  EXPECT_EQ(Percents(), (std::vector<int32_t>{11, 13}));
}

TEST_F(ProgressTest, TheWrapOfTheTickCounterIsHarmless) {
  FakeNow = 0xFFFFFFF0u;
  ReportProgress(0, Record);
  FakeNow = 0x10; // 32 ms later
  ReportProgress(5, Record);
  EXPECT_TRUE(Calls.empty());
  FakeNow = 0x30; // 64 ms later
  ReportProgress(6, Record);
  EXPECT_EQ(Percents(), std::vector<int32_t>{6});
}

TEST_F(ProgressTest, WithoutACallbackNothingHappens) {
  ReportProgress(0, nullptr);
  FakeNow += 10;
  ReportProgress(0, Record); // the timer was not touched by the absent callback... and is reset now
  FakeNow += 60;
  ReportProgress(40, nullptr);
  ReportProgress(41, Record);
  EXPECT_EQ(Percents(), std::vector<int32_t>{41});
}

// With every report let through, the passes show their whole formula.
TEST_F(ProgressTest, PassesReportTheirHalves) {
  FakeStep = 100;
  TBitmap24 bitmap = test::Uniform(4, 3, 9);
  StretchBitmap(&bitmap, 5, 2, Record); // cubic across 5 columns, area down to 2 rows
  // Width: j * 100 div 8 for j = 0..4 (0 resets); height: 0 resets, then 50 + i * 100 div 2.
  EXPECT_EQ(Percents(), (std::vector<int32_t>{12, 25, 37, 50, 50, 100}));

  Calls.clear();
  bitmap = test::Uniform(5, 3, 9);
  StretchBitmap(&bitmap, 4, 5, Record); // area along 3 rows, cubic to 5 rows
  EXPECT_EQ(Percents(), (std::vector<int32_t>{25, 50, 50, 50, 62, 75, 87, 100}));
}

TEST_F(ProgressTest, ASingleRowFinishesItsHalfAtOnce) {
  FakeStep = 100;
  TBitmap24 bitmap = test::Uniform(6, 1, 9);
  StretchBitmap(&bitmap, 3, 1, Record);
  EXPECT_EQ(Percents(), std::vector<int32_t>{50});
  Calls.clear();
  bitmap = test::Uniform(3, 6, 9);
  StretchBitmap(&bitmap, 3, 1, Record);
  EXPECT_EQ(Percents(), std::vector<int32_t>{100});
}

TEST_F(ProgressTest, ASlowScalingSeesRisingValuesNeverZeroAtMostOnePer50Ms) {
  FakeStep = 7;
  TBitmap24 bitmap = test::PhotoLike(300, 200, 5);
  StretchBitmap(&bitmap, 150, 420, Record);
  ASSERT_FALSE(Calls.empty());
  for (size_t i = 0; i < Calls.size(); ++i) {
    EXPECT_GT(Calls[i].Percent, 0);
    EXPECT_LE(Calls[i].Percent, 100);
    if (i > 0) {
      EXPECT_GE(Calls[i].Percent, Calls[i - 1].Percent);
      EXPECT_GE(Calls[i].Time - Calls[i - 1].Time, 50u);
    }
  }
}

} // namespace
} // namespace lorvane
