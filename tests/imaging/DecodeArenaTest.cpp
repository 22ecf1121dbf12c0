#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "DecodeArena.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Progressive(int width, int height, uint32_t seed) {
  return test::EncodeProgressiveJpeg(test::PhotoLike(width, height, seed));
}

TBitmap24 Decoded(const Bytes &jpeg) {
  TBitmap24 bitmap;
  EXPECT_TRUE(DecodeJpegBitmap(TImageInput::Memory(jpeg.data(), jpeg.size()), bitmap));
  return bitmap;
}

// Every test starts with nothing kept on its thread.
class DecodeArenaTest : public ::testing::Test {
protected:
  void SetUp() override { TDecodeArena::ForThisThread().Release(); }
  void TearDown() override { TDecodeArena::ForThisThread().Release(); }
  TDecodeArena &Arena() { return TDecodeArena::ForThisThread(); }
};

// Memory kept from an earlier picture holds its old coefficients and rows: each picture
// must still decode to libjpeg's own rows (its own memory manager, fresh memory).
TEST_F(DecodeArenaTest, PicturesDecodeAsWithFreshMemoryWhileTheMemoryIsReused) {
  const std::vector<Bytes> files = {Progressive(320, 200, 1), EncodeJpeg(test::PhotoLike(150, 90, 2), 90),
                                    Progressive(96, 300, 3),  test::EncodeGreyJpeg(64, 64, 77),
                                    Progressive(320, 200, 4), EncodeJpeg(test::PhotoLike(333, 17, 5), 75)};
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(Decoded(files[i]), test::DecodeWithLibjpeg(files[i])) << "file " << i << ", round " << round;
  EXPECT_GT(Arena().RetainedBytes(), 0u);
}

// The block grows to the largest picture's need once and then stays, however often the
// pictures come.
TEST_F(DecodeArenaTest, KeptMemoryStopsGrowingAtTheLargestPicture) {
  const Bytes large = Progressive(400, 300, 6);
  const Bytes small = EncodeJpeg(test::PhotoLike(40, 30, 7), 90);
  Decoded(large);
  Decoded(small);
  const size_t kept = Arena().RetainedBytes();
  // Progressive: the whole picture's coefficients, 64 two-byte values per 8 x 8 block.
  EXPECT_GE(kept, size_t(400) * 300 * 2);
  for (int i = 0; i < 5; ++i) {
    Decoded(large);
    Decoded(small);
  }
  EXPECT_EQ(Arena().RetainedBytes(), kept);
}

TEST_F(DecodeArenaTest, ReleaseGivesTheKeptMemoryBack) {
  const Bytes jpeg = Progressive(200, 200, 8);
  const size_t before = DecodeArenaRetainedBytes();
  Decoded(jpeg);
  const size_t kept = Arena().RetainedBytes();
  ASSERT_GT(kept, 0u);
  EXPECT_EQ(DecodeArenaRetainedBytes(), before + kept);
  Arena().Release();
  EXPECT_EQ(Arena().RetainedBytes(), 0u);
  EXPECT_EQ(DecodeArenaRetainedBytes(), before);
  EXPECT_EQ(Decoded(jpeg), test::DecodeWithLibjpeg(jpeg));
}

// A worker's memory is its own and goes with it.
TEST_F(DecodeArenaTest, EachThreadKeepsItsOwnUntilItEnds) {
  const Bytes jpeg = Progressive(200, 120, 9);
  const size_t before = DecodeArenaRetainedBytes();
  size_t keptThere = 0;
  std::thread([&] {
    Decoded(jpeg);
    keptThere = TDecodeArena::ForThisThread().RetainedBytes();
  }).join();
  EXPECT_GT(keptThere, 0u);
  EXPECT_EQ(Arena().RetainedBytes(), 0u);
  EXPECT_EQ(DecodeArenaRetainedBytes(), before);
}

// A decode that fails half-way (libjpeg jumps out) still closes its picture.
TEST_F(DecodeArenaTest, DamagedPictureLeavesTheArenaReady) {
  const Bytes good = Progressive(160, 160, 10);
  const Bytes cut(good.begin(), good.begin() + long(good.size() * 2 / 3));
  TBitmap24 bitmap;
  EXPECT_FALSE(DecodeJpegBitmap(TImageInput::Memory(cut.data(), cut.size()), bitmap));
  EXPECT_FALSE(Arena().InImage());
  EXPECT_EQ(Decoded(good), test::DecodeWithLibjpeg(good));
}

// A sink that decodes another picture while its own is open: the inner decode takes
// libjpeg's own memory, and both pictures come out whole.
class TNestingSink final : public TImageRowSink {
public:
  explicit TNestingSink(const Bytes &inner) : FInner(inner) {}
  bool Begin(int width, int height) noexcept override {
    Outer.Resize(width, height);
    return true;
  }
  bool Row(int y, const uint8_t *bgr) noexcept override {
    std::copy(bgr, bgr + Outer.Stride(), Outer.Row(y));
    if (y == 0) InnerOk = DecodeJpegBitmap(TImageInput::Memory(FInner.data(), FInner.size()), Inner);
    return true;
  }
  TBitmap24 Outer, Inner;
  bool InnerOk = false;

private:
  const Bytes &FInner;
};

TEST_F(DecodeArenaTest, DecodeWithinADecodeUsesLibjpegsOwnMemory) {
  const Bytes outer = Progressive(120, 80, 11);
  const Bytes inner = Progressive(90, 70, 12);
  TNestingSink sink(inner);
  ASSERT_TRUE(DecodeJpeg(TImageInput::Memory(outer.data(), outer.size()), sink));
  ASSERT_TRUE(sink.InnerOk);
  EXPECT_EQ(sink.Outer, test::DecodeWithLibjpeg(outer));
  EXPECT_EQ(sink.Inner, test::DecodeWithLibjpeg(inner));
}

} // namespace
} // namespace lorvane
