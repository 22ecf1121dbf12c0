// The decode budget shared by a run's workers, and the estimate it is fed from headers.
#include "DecodeBudget.h"

#include "BudgetHold.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

constexpr uint64_t MiB = uint64_t(1) << 20;

// A width x height JPEG, progressive or baseline, at 4:2:0.
std::vector<uint8_t> EncodeJpeg(int width, int height, bool progressive) {
  const TBitmap24 bitmap = test::PhotoLike(width, height, 1);
  return progressive ? test::EncodeProgressiveJpeg(bitmap) : lorvane::EncodeJpeg(bitmap, 90);
}

TEST(DecodeBudget, DefaultFromPhysicalMemory) {
  struct TCase {
    uint64_t Physical, Budget;
  };
  for (const TCase c : {TCase{0, 256 * MiB}, TCase{512 * MiB, 256 * MiB}, TCase{2048 * MiB, 512 * MiB},
                        TCase{4096 * MiB, 1024 * MiB}, TCase{64 * 1024 * MiB, 1024 * MiB}})
    EXPECT_EQ(DecodeBudgetFor(c.Physical), c.Budget) << c.Physical / MiB << " MiB";
  const uint64_t here = DefaultDecodeBudget();
  EXPECT_TRUE(here >= 256 * MiB && here <= 1024 * MiB) << here;
}

TEST(DecodeBudget, HoldsWaitsAndRefusesWhatNeverFits) {
  TDecodeBudget budget(100);
  EXPECT_FALSE(budget.Acquire(101)); // more than the whole: refused at once
  EXPECT_EQ(budget.InUse(), 0u);
  ASSERT_TRUE(budget.Acquire(70));
  EXPECT_FALSE(budget.TryAcquire(40));
  bool got = false;
  std::thread waiter([&] { got = budget.Acquire(40); });
  budget.Release(70); // lets the waiter in
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(budget.InUse(), 40u);
  EXPECT_EQ(budget.Peak(), 70u);
  budget.Release(40);
  EXPECT_EQ(budget.InUse(), 0u);
}

// Bytes held for work in progress and bytes of finished work waiting for its consumer.
struct TTurnCase {
  const char *Name;
  uint64_t InProgress, Waiting, Request;
  bool First;
  TAcquired Outcome;
  uint64_t InUseAfter;
};

void PrintTo(const TTurnCase &c, std::ostream *os) { *os << c.Name; }

class DecodeBudgetInTurn : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(DecodeBudgetInTurn, FirstBorrowsWhatWaitsOthersStepAside) {
  const TTurnCase &c = GetParam();
  TDecodeBudget budget(100);
  ASSERT_TRUE(budget.Acquire(c.InProgress));
  ASSERT_TRUE(budget.Acquire(c.Waiting));
  budget.MarkWaiting(c.Waiting);
  EXPECT_EQ(budget.AcquireInTurn(c.Request, [&] { return c.First; }), c.Outcome);
  EXPECT_EQ(budget.InUse(), c.InUseAfter);
  EXPECT_EQ(budget.Waiting(), c.Waiting);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBudgetInTurn,
    ::testing::Values(
        // The waiting bytes are freed only after the first entry: it takes them, beyond the total.
        TTurnCase{"FirstTakesWhatWaits", 20, 60, 70, true, TAcquired::Held, 150},
        // Another entry would wait for the consumer, who waits for the first entry.
        TTurnCase{"OtherStepsAsideFromWhatWaits", 20, 60, 50, false, TAcquired::Deferred, 80},
        TTurnCase{"OtherFitsBesideWhatWaits", 10, 40, 50, false, TAcquired::Held, 100},
        TTurnCase{"FirstNeverBeyondTheWhole", 0, 60, 101, true, TAcquired::TooLarge, 60}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(DecodeBudget, InTurnWaitsForWorkInProgressUntilOnlyWaitingBytesCouldFree) {
  struct TCase {
    const char *Name;
    bool First;
    bool WorkEndsWaiting; // the work in progress ends as output waiting for the consumer
    TAcquired Outcome;
  };
  for (const TCase c : {TCase{"FirstWhenWorkIsFreed", true, false, TAcquired::Held},
                        TCase{"OtherWhenWorkIsFreed", false, false, TAcquired::Held},
                        TCase{"FirstWhenWorkWaits", true, true, TAcquired::Held},
                        TCase{"OtherWhenWorkWaits", false, true, TAcquired::Deferred}}) {
    SCOPED_TRACE(c.Name);
    TDecodeBudget budget(100);
    ASSERT_TRUE(budget.Acquire(80)); // work in progress
    TAcquired outcome = TAcquired::TooLarge;
    // 50 fits once the work's bytes are freed, whoever asks: the request waits for them.
    std::thread request([&] { outcome = budget.AcquireInTurn(50, [&] { return c.First; }); });
    if (c.WorkEndsWaiting)
      budget.MarkWaiting(80);
    else
      budget.Release(80);
    request.join();
    EXPECT_EQ(outcome, c.Outcome);
  }
}

TEST(BudgetHold, GivesItsBytesBackWhereverItWasMoved) {
  TDecodeBudget budget(100);
  ASSERT_TRUE(budget.Acquire(30));
  TBudgetHold kept;
  {
    TBudgetHold hold(budget, 30);
    hold.SetWaiting(true);
    EXPECT_EQ(budget.Waiting(), 30u);
    kept = std::move(hold);
  }
  EXPECT_EQ(budget.InUse(), 30u);
  kept.SetWaiting(false);
  EXPECT_EQ(budget.Waiting(), 0u);
  kept.SetWaiting(true);
  kept.Reset();
  EXPECT_EQ(budget.InUse(), 0u);
  EXPECT_EQ(budget.Waiting(), 0u);
}

// The full-size estimate from the header; 0 when there is none.
uint64_t FullSizeMemory(const TImageInput &input) {
  TImageHeader header;
  return ReadImageHeader(input, header) ? header.MemoryAt(1) : 0;
}

TEST(DecodeMemory, ProgressiveHoldsTheWholeCoefficientBuffer) {
  const std::vector<uint8_t> baseline = EncodeJpeg(1024, 768, false);
  const std::vector<uint8_t> progressive = EncodeJpeg(1024, 768, true);
  const uint64_t rows = FullSizeMemory(TImageInput::Memory(baseline.data(), baseline.size()));
  const uint64_t whole = FullSizeMemory(TImageInput::Memory(progressive.data(), progressive.size()));
  // 4:2:0: 128 x 96 luma blocks and two 64 x 48 chroma planes of 128-byte blocks.
  const uint64_t coefficients = (128 * 96 + 2 * 64 * 48) * 128;
  EXPECT_GE(whole, rows + coefficients);
  EXPECT_LT(rows, 3 * MiB); // a baseline picture: a few rows, bound by the width
  EXPECT_EQ(FullSizeMemory(TImageInput::Memory(reinterpret_cast<const uint8_t *>("no JPEG"), 7)), 0u);
}

TEST(DecodeMemory, LargeProgressiveHeaderAsksForItsWholeBuffer) {
  // The frame header of a small progressive file claiming 16384 x 16384, as a 500-byte
  // file can: three-quarters of a GiB of coefficients at 4:2:0.
  std::vector<uint8_t> bytes = EncodeJpeg(16, 16, true);
  for (size_t i = 2; i + 9 < bytes.size();) {
    if (bytes[i + 1] == 0xC2) {
      bytes[i + 5] = bytes[i + 7] = 0x40;
      bytes[i + 6] = bytes[i + 8] = 0x00;
      break;
    }
    i += 2 + size_t(bytes[i + 2] << 8 | bytes[i + 3]);
  }
  EXPECT_GE(FullSizeMemory(TImageInput::Memory(bytes.data(), bytes.size())), 768 * MiB);
}

TEST(SourceFile, FifoFailsAtOnce) {
  const std::string folder = (std::filesystem::temp_directory_path() / "lorvane-fifo-XXXXXX").string();
  std::string path = folder;
  ASSERT_NE(::mkdtemp(path.data()), nullptr);
  const std::string fifo = path + "/x.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TThumbnailOptions options;
  EXPECT_FALSE(MakeThumbnail(fifo, options).Ok); // would block for ever on a blocking open
  EXPECT_EQ(FullSizeMemory(TImageInput::File(fifo)), 0u);
  int width = 0, height = 0;
  EXPECT_FALSE(ReadJpegSize(TImageInput::File(fifo), width, height));
  std::filesystem::remove_all(path);
}

} // namespace
} // namespace lorvane
