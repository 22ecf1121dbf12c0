// The encoder writes into memory reserved for the largest file a bitmap can make (a thread's
// kept buffer for small ones), and hands back the file at its size: the budget counts that
// bound while it runs and the file's own bytes afterwards.
#include "JpegEncoder.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

#include "ImageSource.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"

namespace lorvane {
namespace {

// Every byte drawn at random: the most a JPEG can hold of a picture.
TBitmap24 Noise(int width, int height) {
  std::mt19937 random(7);
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 3 * width; ++x)
      bitmap.Row(y)[x] = uint8_t(random());
  return bitmap;
}

struct TEncodeCase {
  const char *Name;
  int Width, Height, Quality;
  bool Noisy;
  size_t IccBytes;
};

void PrintTo(const TEncodeCase &c, std::ostream *os) { *os << c.Name; }

class JpegEncoderBound : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(JpegEncoderBound, FileStaysWithinItsBoundAndIsTrimmed) {
  const TEncodeCase &c = GetParam();
  const TBitmap24 bitmap = c.Noisy ? Noise(c.Width, c.Height) : test::Uniform(c.Width, c.Height, 200);
  const std::vector<uint8_t> icc(c.IccBytes, 0x5A);
  const std::vector<uint8_t> file = EncodeJpeg(bitmap, c.Quality, icc);
  ASSERT_FALSE(file.empty());
  EXPECT_LE(file.size(), JpegFileBound(c.Width, c.Height, c.IccBytes));
  // What a run keeps of the file until it is written is its size, not the reserved bound.
  EXPECT_EQ(file.capacity(), file.size());
  int width = 0, height = 0;
  ASSERT_TRUE(ReadJpegSize(TImageInput::Memory(file.data(), file.size()), width, height));
  EXPECT_EQ(width, c.Width);
  EXPECT_EQ(height, c.Height);

  // Handed over, the bitmap is freed before the file is trimmed; the file is the same.
  TBitmap24 given = bitmap;
  const std::vector<uint8_t> again = EncodeJpeg(std::move(given), c.Quality, icc);
  EXPECT_TRUE(given.Empty());
  EXPECT_EQ(again.capacity(), again.size());
  EXPECT_TRUE(again == file);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, JpegEncoderBound,
    ::testing::Values(TEncodeCase{"NoiseAtQuality100", 333, 217, 100, true, 0},
                      TEncodeCase{"NoiseOfOnePixel", 1, 1, 100, true, 0},
                      TEncodeCase{"NoiseInOneBlockRow", 1001, 3, 100, true, 0},
                      TEncodeCase{"NoiseCarryingAProfileInTwoMarkers", 40, 40, 100, true, 70000},
                      TEncodeCase{"FlatAtQuality1", 640, 480, 1, false, 0},
                      // Beyond the buffer a thread keeps between files.
                      TEncodeCase{"NoiseLargerThanTheKeptBuffer", 720, 540, 100, true, 0},
                      TEncodeCase{"NoiseAfterALargerOne", 320, 200, 95, true, 0}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
