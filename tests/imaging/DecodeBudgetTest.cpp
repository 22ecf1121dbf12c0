// The decode budget shared by a run's workers, and the estimate it is fed from headers.
#include "DecodeBudget.h"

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
