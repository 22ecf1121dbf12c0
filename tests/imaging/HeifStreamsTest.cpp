// The readers of HEVC and AV1 streams' own headers, on streams libheif's encoders made: the
// coded size, depth, chroma and picture count the decoders will see, and damage refused.
#include <gtest/gtest.h>

#include <cstring>

#include "HeifCraft.h"
#include "heif/HeifStreams.h"

namespace lorvane {
namespace {

struct TStreamCase {
  const char *Name;
  test::TCraftCodec Codec;
  int Width;
  int Height;
  bool Monochrome;
};
void PrintTo(const TStreamCase &c, std::ostream *os) { *os << c.Name; }

// The stream of the coded image; the configuration box's payload after its 8-byte header.
bool ReadStream(const test::TCodedImage &image, const std::vector<uint8_t> &data, TCodedSize &size,
                std::string &word) {
  const TItemRead read = [&](uint64_t offset, void *out, size_t n) {
    if (offset > data.size() || n > data.size() - offset) return false;
    std::memcpy(out, data.data() + offset, n);
    return true;
  };
  const uint8_t *config = image.Config.data() + 8;
  const size_t configSize = image.Config.size() - 8;
  return image.Type == "hvc1" ? ReadHevcStream(config, configSize, data.size(), read, size, word)
                              : ReadAv1Stream(config, configSize, data.size(), read, size, word);
}

class HeifStreamsTest : public ::testing::TestWithParam<TStreamCase> {};

TEST_P(HeifStreamsTest, GiveTheSizeTheDecoderWillMake) {
  const TStreamCase &c = GetParam();
  test::TCodedImage image;
  if (!test::EncodeImage(c.Codec, c.Width, c.Height, image, c.Monochrome)) GTEST_SKIP() << "no encoder";
  TCodedSize size;
  std::string word;
  ASSERT_TRUE(ReadStream(image, image.Data, size, word)) << word;
  EXPECT_TRUE(size.Described);
  EXPECT_EQ(size.Width, uint32_t(c.Width));
  EXPECT_EQ(size.Height, uint32_t(c.Height));
  EXPECT_EQ(size.VisibleWidth, uint32_t(c.Width));
  EXPECT_EQ(size.VisibleHeight, uint32_t(c.Height));
  EXPECT_EQ(size.BitDepth, 8);
  EXPECT_EQ(size.Chroma, c.Monochrome ? 0 : 1);
  EXPECT_EQ(size.Pictures, 1u);
}

// Cut anywhere inside a unit, a stream is refused; never read past its data.
TEST_P(HeifStreamsTest, CutStreamsAreRefused) {
  const TStreamCase &c = GetParam();
  test::TCodedImage image;
  if (!test::EncodeImage(c.Codec, c.Width, c.Height, image, c.Monochrome)) GTEST_SKIP() << "no encoder";
  for (const size_t keep : {size_t(1), size_t(5), image.Data.size() / 2, image.Data.size() - 1}) {
    const std::vector<uint8_t> part(image.Data.begin(), image.Data.begin() + std::ptrdiff_t(keep));
    TCodedSize size;
    std::string word;
    EXPECT_FALSE(ReadStream(image, part, size, word)) << keep;
    EXPECT_FALSE(word.empty()) << keep;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, HeifStreamsTest,
    ::testing::Values(TStreamCase{"Hevc", test::TCraftCodec::Hevc, 320, 192, false},
                      TStreamCase{"HevcMonochrome", test::TCraftCodec::Hevc, 128, 64, true},
                      TStreamCase{"Av1", test::TCraftCodec::Av1, 320, 192, false},
                      TStreamCase{"Av1Monochrome", test::TCraftCodec::Av1, 128, 64, true}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
