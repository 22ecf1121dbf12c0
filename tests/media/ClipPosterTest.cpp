#include "ClipPoster.h"

#include <gtest/gtest.h>

#include "BitmapSink.h"
#include "ClipFixture.h"
#include "OrientBitmap.h"
#include "TestSupport.h"

namespace lorvane::test {
namespace {

// Frames of the test clips half a second apart differ by 30 degrees of hue everywhere
// (below 15 dB); the same frame through two converters stays far above this.
constexpr double SameFramePsnr = 30;

TBitmap24 Poster(TImageSource &source, int scale, int threads = 1) {
  TBitmap24 bitmap;
  TBitmapSink sink(bitmap);
  EXPECT_TRUE(source.ReadRows({scale, threads}, sink)) << source.Refusal().Detail;
  return bitmap;
}

class ClipPosterFrame : public testing::TestWithParam<TClipKind> {};

// The poster, turned as the header's orientation says, is the frame ffmpeg shows at the
// poster's time, turned as ffmpeg turns it.
TEST_P(ClipPosterFrame, IsTheFrameFfmpegShowsAtItsTime) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string path = MakeClip(folder.Path(), GetParam());
  TReadRefusal why;
  const std::unique_ptr<TImageSource> source = OpenClipPoster(TClipInput::File(path), why);
  ASSERT_TRUE(source) << why.Detail;
  const TImageHeader &header = source->Header();
  EXPECT_EQ(header.Width, ClipWidth);
  EXPECT_EQ(header.Height, ClipHeight);
  const TBitmap24 seen = OrientBitmap(Poster(*source, 1, 2), header.Orientation);
  ASSERT_EQ(seen.Width(), header.DisplayWidth());
  const double at = GetParam() == TClipKind::Short ? 0 : PosterSeconds;
  const double psnr = Psnr(seen, FfmpegFrame(path, at, header.DisplayWidth(), header.DisplayHeight()));
  EXPECT_GE(psnr, SameFramePsnr);
  // Not the frame half a second away: the poster's time is what picked it.
  const double away = at == 0 ? 0.5 : at - 0.5;
  EXPECT_LT(Psnr(seen, FfmpegFrame(path, away, header.DisplayWidth(), header.DisplayHeight())), psnr - 10);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipPosterFrame,
                         testing::Values(TClipKind::H264Aac, TClipKind::HevcMov, TClipKind::Vp9Webm,
                                         TClipKind::MjpegAvi, TClipKind::H264TenBit,
                                         TClipKind::TurnedClockwise, TClipKind::TurnedAnticlockwise,
                                         TClipKind::Short),
                         [](const testing::TestParamInfo<TClipKind> &info) {
                           return std::string(ClipKindName(info.param));
                         });

TEST(ClipPoster, OffersFourScalesWithTheirSizes) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  TReadRefusal why;
  const std::unique_ptr<TImageSource> source =
      OpenClipPoster(TClipInput::File(MakeClip(folder.Path(), TClipKind::H264Aac)), why);
  ASSERT_TRUE(source);
  const TBitmap24 full = Poster(*source, 1);
  std::vector<int> scales;
  for (const TDecodeScale &scale : source->Header().Scales) {
    scales.push_back(scale.Scale);
    const TBitmap24 scaled = Poster(*source, scale.Scale);
    EXPECT_EQ(scaled.Width(), ScaledSide(ClipWidth, scale.Scale));
    EXPECT_EQ(scaled.Height(), ScaledSide(ClipHeight, scale.Scale));
    // The same picture, smaller: close to the mean of each block of the full one.
    const int s = scale.Scale;
    TBitmap24 blocks(scaled.Width(), scaled.Height());
    for (int y = 0; y < blocks.Height(); ++y)
      for (int x = 0; x < blocks.Width(); ++x)
        for (int c = 0; c < 3; ++c) {
          int sum = 0, count = 0;
          for (int dy = 0; dy < s && y * s + dy < full.Height(); ++dy)
            for (int dx = 0; dx < s && x * s + dx < full.Width(); ++dx, ++count)
              sum += full.Pixel(x * s + dx, y * s + dy)[c];
          blocks.Row(y)[x * 3 + c] = uint8_t((sum + count / 2) / count);
        }
    if (s == 1)
      EXPECT_EQ(scaled, full);
    else
      EXPECT_GE(Psnr(scaled, blocks), 22) << "scale " << s;
  }
  EXPECT_EQ(scales, (std::vector<int>{1, 2, 4, 8}));
}

TEST(ClipPoster, OfACutClipComesFromWhatDecodes) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  // The index first (faststart), then the data cut after its first second: the poster's
  // keyframe is gone, the first frame is still there.
  const std::string made = MakeClip(folder.Path(), TClipKind::H264Silent);
  const std::string path = folder / "cut.mp4";
  RunFfmpeg({"-i", made, "-c", "copy", "-movflags", "+faststart", path});
  const std::string bytes = ReadBytes(path);
  WriteBytes(path, bytes.substr(0, bytes.size() * 4 / 10));
  TReadRefusal why;
  const std::unique_ptr<TImageSource> source = OpenClipPoster(TClipInput::File(path), why);
  ASSERT_TRUE(source) << why.Detail;
  const TBitmap24 poster = Poster(*source, 1);
  EXPECT_GE(Psnr(poster, FfmpegFrame(made, 0, ClipWidth, ClipHeight)), SameFramePsnr);
}

TEST(ClipPoster, OfAClipWithNothingDecodableIsRefusedAsDamaged) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string path = folder / "noise.mp4";
  RunFfmpeg(
      {"-i", MakeClip(folder.Path(), TClipKind::H264Silent), "-c", "copy", "-movflags", "+faststart", path});
  // Every byte of the media data overwritten: the index still reads, no frame decodes.
  std::string bytes = ReadBytes(path);
  const size_t data = bytes.find("mdat");
  ASSERT_NE(data, std::string::npos);
  uint32_t noise = 12345;
  for (size_t i = data + 4; i < bytes.size(); ++i)
    bytes[i] = char((noise = noise * 1103515245 + 12345) >> 24);
  WriteBytes(path, bytes);
  TReadRefusal why;
  const std::unique_ptr<TImageSource> source = OpenClipPoster(TClipInput::File(path), why);
  ASSERT_TRUE(source) << why.Detail;
  TBitmap24 bitmap;
  TBitmapSink sink(bitmap);
  if (!source->ReadRows({1, 1}, sink)) {
    EXPECT_EQ(source->Refusal().Kind, TRefusalKind::Damaged);
    EXPECT_FALSE(source->Refusal().Detail.empty());
  } else {
    // Some decoders make a picture of anything: it has the header's size.
    EXPECT_EQ(bitmap.Width(), ClipWidth);
    EXPECT_EQ(bitmap.Height(), ClipHeight);
  }
}

TEST(ClipPoster, CarriesTheClipsDateTaken) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string path = folder / "IMG_0002.MOV";
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.5", "-c:v", "libx264", "-movflags",
             "use_metadata_tags", "-metadata", "com.apple.quicktime.creationdate=2023-08-15T18:30:00+0200",
             path});
  TReadRefusal why;
  const std::unique_ptr<TImageSource> source = OpenClipPoster(TClipInput::File(path), why);
  ASSERT_TRUE(source) << why.Detail;
  EXPECT_EQ(source->Header().DateTaken, "2023:08:15 18:30:00");
}

// The container's title is the poster's caption, one line of text whatever it holds.
TEST(ClipPoster, CarriesTheClipsTitleAsItsCaption) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string path = folder / "trip.mp4";
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.5", "-c:v", "libx264", "-metadata",
             "title=<b>Night</b> & \"Tokyo\"\n\x01 tower", path});
  TReadRefusal why;
  const std::unique_ptr<TImageSource> source = OpenClipPoster(TClipInput::File(path), why);
  ASSERT_TRUE(source) << why.Detail;
  EXPECT_EQ(source->Header().Caption, "<b>Night</b> & \"Tokyo\" tower");
}

} // namespace
} // namespace lorvane::test
