#include "WebVersion.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "ClipFixture.h"
#include "ClipHeader.h"
#include "TestSupport.h"

namespace lorvane::test {
namespace {

struct TWebCase {
  TClipKind Kind;
  bool Copied;
  int MaxSize;
};

void PrintTo(const TWebCase &web, std::ostream *out) { *out << ClipKindName(web.Kind) << "_" << web.MaxSize; }

TClipHeader HeaderOf(const std::string &path) {
  TClipHeader header;
  TReadRefusal why;
  EXPECT_TRUE(ReadClipHeader(TClipInput::File(path), header, why)) << path << ": " << why.Detail;
  return header;
}

bool Make(const std::string &source, const std::string &target, const TWebVersionOptions &options,
          TReadRefusal &why, const TClipProgress &progress = {}) {
  return MakeWebVersion(TClipInput::File(source), target, options, progress, why);
}

class WebVersionOf : public testing::TestWithParam<TWebCase> {};

TEST_P(WebVersionOf, PlaysEverywhereAndKeepsTheTurn) {
  LORVANE_NEED_FFMPEG();
  const TWebCase &web = GetParam();
  TTempFolder folder;
  const std::string source = MakeClip(folder.Path(), web.Kind);
  const std::string target = folder / "web.mp4";
  TWebVersionOptions options;
  options.MaxSize = web.MaxSize;
  options.Threads = 2;
  const TClipHeader in = HeaderOf(source);
  EXPECT_EQ(NeedsTranscode(in, options), !web.Copied);
  TReadRefusal why;
  std::vector<std::pair<double, double>> reports;
  TClipProgress progress;
  progress.Progress = [&](double done, double total) { reports.emplace_back(done, total); };
  ASSERT_TRUE(Make(source, target, options, why, progress)) << why.Detail;
  EXPECT_FALSE(why);

  const TClipHeader out = HeaderOf(target);
  EXPECT_EQ(out.Container, "mov,mp4,m4a,3gp,3g2,mj2");
  EXPECT_EQ(out.VideoCodec, "h264");
  EXPECT_EQ(out.PixelFormat, "yuv420p");
  EXPECT_EQ(out.AudioCodec, "aac");
  EXPECT_EQ(out.Rotation, in.Rotation);
  EXPECT_LE(std::min(out.CodedWidth, out.CodedHeight), web.MaxSize);
  EXPECT_EQ(out.CodedWidth % 2, 0);
  EXPECT_EQ(out.CodedHeight % 2, 0);
  int width, height;
  WebVersionSize(in, options, width, height);
  EXPECT_EQ(out.CodedWidth, width);
  EXPECT_EQ(out.CodedHeight, height);
  // The shape is kept: the sides' ratio within a pixel's rounding.
  EXPECT_NEAR(double(out.CodedWidth) / out.CodedHeight, double(in.CodedWidth) / in.CodedHeight, 0.02);
  EXPECT_NEAR(out.Duration, in.Duration, 0.15);
  // The index before the data, so that playback starts at once.
  const std::vector<std::string> boxes = TopLevelBoxes(target);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov"),
             mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_NE(moov, boxes.end());
  ASSERT_NE(mdat, boxes.end());
  EXPECT_LT(moov, mdat);
  if (web.Copied) {
    EXPECT_EQ(VideoPacketsMd5(target), VideoPacketsMd5(source));
  } else {
    EXPECT_EQ(ProbeStream(target, "v:0", "profile"), "High");
    EXPECT_EQ(ProbeStream(target, "a:0", "profile"), "LC");
  }
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), std::make_pair(in.Duration, in.Duration));
  for (size_t i = 1; i < reports.size(); ++i)
    EXPECT_GE(reports[i].first, reports[i - 1].first);
  // Only the target is left in the folder beside the source.
  EXPECT_EQ(ListTree(folder.Path()), (std::set<std::string>{ClipFileName(web.Kind), "web.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, WebVersionOf,
    testing::Values(TWebCase{TClipKind::H264Aac, true, 1080}, TWebCase{TClipKind::H264Matroska, true, 1080},
                    TWebCase{TClipKind::TurnedClockwise, true, 1080},
                    TWebCase{TClipKind::H264Aac, false, 180}, TWebCase{TClipKind::HevcMov, false, 1080},
                    TWebCase{TClipKind::Vp9Webm, false, 1080}, TWebCase{TClipKind::MjpegAvi, false, 1080},
                    TWebCase{TClipKind::H264TenBit, false, 1080},
                    TWebCase{TClipKind::TurnedAnticlockwise, false, 200}),
    [](const testing::TestParamInfo<TWebCase> &info) {
      return std::string(ClipKindName(info.param.Kind)) + "_" + std::to_string(info.param.MaxSize);
    });

TEST(WebVersion, OfASilentClipHasNoSound) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  for (const bool transcode : {false, true}) {
    const std::string source = MakeClip(folder.Path(), TClipKind::H264Silent);
    TWebVersionOptions options;
    if (transcode) options.MaxSize = 120;
    TReadRefusal why;
    ASSERT_TRUE(Make(source, folder / "web.mp4", options, why)) << why.Detail;
    const TClipHeader out = HeaderOf(folder / "web.mp4");
    EXPECT_FALSE(out.HasAudio);
    EXPECT_EQ(out.VideoCodec, "h264");
  }
}

TEST(WebVersion, MutedLeavesTheSoundOut) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  for (const TClipKind kind : {TClipKind::H264Aac, TClipKind::HevcMov}) {
    const std::string source = MakeClip(folder.Path(), kind);
    TWebVersionOptions options;
    options.Muted = true;
    TReadRefusal why;
    ASSERT_TRUE(Make(source, folder / "web.mp4", options, why)) << why.Detail;
    EXPECT_FALSE(HeaderOf(folder / "web.mp4").HasAudio) << ClipKindName(kind);
  }
}

// The stop is asked for at the tenth question: the run ends there, reports nothing after,
// and leaves no file behind: no target, or the earlier one as it was.
TEST(WebVersion, StopsWhenAskedAndLeavesNothing) {
  LORVANE_NEED_FFMPEG();
  for (const bool earlier : {false, true}) {
    TTempFolder folder;
    const std::string source = MakeClip(folder.Path(), TClipKind::HevcMov);
    if (earlier) WriteBytes(folder / "web.mp4", "the earlier version");
    int asked = 0, reportsAfterStop = 0;
    TClipProgress progress;
    progress.Stop = [&] { return ++asked >= 10; };
    progress.Progress = [&](double, double) { reportsAfterStop += asked >= 10; };
    TReadRefusal why;
    EXPECT_FALSE(Make(source, folder / "web.mp4", TWebVersionOptions(), why, progress));
    EXPECT_FALSE(why) << why.Detail;
    EXPECT_GE(asked, 10);
    EXPECT_EQ(reportsAfterStop, 0);
    if (earlier) {
      EXPECT_EQ(ReadBytes(folder / "web.mp4"), "the earlier version");
      EXPECT_EQ(ListTree(folder.Path()), (std::set<std::string>{"clip.mov", "web.mp4"}));
    } else {
      EXPECT_EQ(ListTree(folder.Path()), (std::set<std::string>{"clip.mov"}));
    }
  }
}

TEST(WebVersion, OfWhatIsNoClipIsRefusedAndWritesNothing) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440", "-t", "1", "-c:a", "aac", folder / "tone.m4a"});
  TReadRefusal why;
  EXPECT_FALSE(Make(folder / "tone.m4a", folder / "web.mp4", TWebVersionOptions(), why));
  EXPECT_EQ(why.Kind, TRefusalKind::NoStill);
  EXPECT_EQ(ListTree(folder.Path()), (std::set<std::string>{"tone.m4a"}));
}

TEST(WebVersion, IntoAFolderThatCannotBeWrittenSaysWhy) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string source = MakeClip(folder.Path(), TClipKind::H264Aac);
  TReadRefusal why;
  EXPECT_FALSE(Make(source, folder / "missing/web.mp4", TWebVersionOptions(), why));
  EXPECT_EQ(why.Kind, TRefusalKind::CannotOpen);
  EXPECT_FALSE(why.Detail.empty());
}

// The estimate holds what the work needs: x264's frames at the output size grow with the
// preset's look-ahead, and a copy needs no coder at all.
TEST(WebVersionMemory, GrowsWithTheOutputAndThePresetsLookahead) {
  TClipHeader clip;
  clip.VideoCodec = "hevc";
  clip.PixelFormat = "yuv420p10le";
  clip.CodedWidth = 3840;
  clip.CodedHeight = 2160;
  clip.Duration = 10;
  clip.FrameRate = 30;
  TWebVersionOptions options;
  const uint64_t at1080 = WebVersionMemory(clip, options);
  // The decoder's 4K frames alone take more than 16 x 3840 x 2160 x 3 bytes.
  EXPECT_GT(at1080, uint64_t(16) * 3840 * 2160 * 3);
  options.MaxSize = 720;
  EXPECT_LT(WebVersionMemory(clip, options), at1080);
  options.MaxSize = 1080;
  options.Preset = "slower";
  EXPECT_GT(WebVersionMemory(clip, options), at1080);
  clip.VideoCodec = "h264";
  clip.PixelFormat = "yuv420p";
  clip.CodedWidth = 1920;
  clip.CodedHeight = 1080;
  EXPECT_FALSE(NeedsTranscode(clip, options));
  EXPECT_LT(WebVersionMemory(clip, options), uint64_t(32) << 20);
}

} // namespace
} // namespace lorvane::test
