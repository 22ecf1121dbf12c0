// Clips through a whole run, as a user's folder holds them: each container and codec gives
// one item whose poster makes the images and whose web version plays everywhere (H.264 and
// AAC in an MP4 with its index first), in both page styles; a Live Photo is one item with
// its motion; a stop while a clip is encoded leaves the earlier album; --update keeps a web
// version that did not change.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "ClipFixture.h"
#include "ExifFixture.h"
#include "FolderItems.h"
#include "ImageSource.h"
#include "ItemOrder.h"
#include "RunFixture.h"
#include "StopRequest.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::TClipKind;

// An album of a photo and an HEVC clip, with copies, made once; the clip's name.
std::string MakeAlbumWithClip(test::TRunFixture &f) {
  const std::string name = fs::path(test::MakeClip(f.Source.Path(), TClipKind::HevcMov)).filename().string();
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true}, {name, true}};
  f.Run();
  return name;
}

struct TClipRunCase {
  TClipKind Kind;
  bool Copied; // the web version is encoded again (not stream-copied)
};
void PrintTo(const TClipRunCase &c, std::ostream *os) { *os << test::ClipKindName(c.Kind); }

class ClipRunTest : public ::testing::TestWithParam<std::tuple<TClipRunCase, TPageStyle>> {};

TEST_P(ClipRunTest, OneItemWithAPosterAndAWebVersionThatPlaysEverywhere) {
  LORVANE_NEED_FFMPEG();
  const auto [c, style] = GetParam();
  test::TRunFixture f;
  const std::string name = fs::path(test::MakeClip(f.Source.Path(), c.Kind)).filename().string();
  f.Settings.PageStyle = style;
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true}, {name, true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 2) << test::ListTree(f.Out.Path()).size();
  EXPECT_EQ(summary.Unreadable, 0);
  const std::string web = f.Out / ("picture/" + name + ".mp4");
  ASSERT_TRUE(fs::exists(web)) << name;
  EXPECT_TRUE(fs::exists(f.Out / ("thumbnail/" + name + ".jpg")));
  EXPECT_EQ(test::ProbeStream(web, "v:0", "codec_name"), "h264");
  EXPECT_EQ(test::ProbeStream(web, "v:0", "pix_fmt"), "yuv420p");
  if (c.Kind != TClipKind::H264Silent) EXPECT_EQ(test::ProbeStream(web, "a:0", "codec_name"), "aac");
  const std::vector<std::string> boxes = test::TopLevelBoxes(web);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov"),
             mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  EXPECT_TRUE(moov != boxes.end() && moov < mdat) << "faststart: the index before the data";
  // A clip that plays everywhere is put into its MP4 as it is.
  if (!c.Copied) EXPECT_EQ(test::VideoPacketsMd5(web), test::VideoPacketsMd5(f.Source / name));
  // The page links the web version, never the source browsers may not play.
  const std::string page = f.Page();
  EXPECT_NE(page.find("picture/" + name + ".mp4"), std::string::npos);
  // The poster's thumbnail is the clip as it is seen, turned as its display matrix says (the
  // poster's own pixels are compared with ffmpeg's frame in the poster's tests).
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / ("thumbnail/" + name + ".jpg")),
            c.Kind == TClipKind::TurnedClockwise ? "30x40"
            : style == psGallery                 ? "53x40"
                                                 : "40x30");
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipRunTest,
                         ::testing::Combine(::testing::Values(TClipRunCase{TClipKind::H264Aac, false},
                                                              TClipRunCase{TClipKind::H264Silent, false},
                                                              TClipRunCase{TClipKind::HevcMov, true},
                                                              TClipRunCase{TClipKind::Vp9Webm, true},
                                                              TClipRunCase{TClipKind::MjpegAvi, true},
                                                              TClipRunCase{TClipKind::TurnedClockwise,
                                                                           false}),
                                            ::testing::Values(psTable, psGallery)),
                         [](const auto &info) {
                           return std::string(test::ClipKindName(std::get<0>(info.param).Kind)) +
                                  (std::get<1>(info.param) == psGallery ? "Gallery" : "Table");
                         });

// Without copies (a page for viewing here) a video still gets its MP4, which the page plays:
// its source may be a codec the browser does not play.
TEST(ClipRun, WithoutCopiesTheWebVersionIsMadeAndLinked) {
  LORVANE_NEED_FFMPEG();
  test::TRunFixture f;
  const std::string name = fs::path(test::MakeClip(f.Source.Path(), TClipKind::HevcMov)).filename().string();
  for (const TPageStyle style : {psTable, psGallery}) {
    f.Settings.PageStyle = style;
    f.Settings.PageKind = pkLocal;
    f.Settings.CopyOriginals = false;
    f.Entries = {{"a.jpg", true}, {name, true}};
    EXPECT_EQ(f.Run().Made, 2);
    EXPECT_EQ(test::ProbeStream(f.Out / ("picture/" + name + ".mp4"), "v:0", "codec_name"), "h264");
    EXPECT_FALSE(fs::exists(f.Out / "picture/a.jpg")) << "no copies";
    EXPECT_NE(f.Page().find("picture/" + name + ".mp4"), std::string::npos) << f.Page();
  }
}

// A Live Photo: the still and its movie are one item; the movie's MP4 goes beside the copy.
TEST(ClipRun, LivePhotoIsOneItemWithItsMotion) {
  LORVANE_NEED_FFMPEG();
  test::TRunFixture f;
  const std::string clip = test::MakeClip(f.Source.Path(), TClipKind::HevcMov);
  fs::rename(clip, f.Source / "a.MOV");
  f.Settings.PageStyle = psGallery;
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true, "a.MOV"}, {"b.jpg", true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 2);
  EXPECT_TRUE(fs::exists(f.Out / "picture/a.MOV.mp4"));
  EXPECT_FALSE(fs::exists(f.Out / "picture/a.MOV")) << "the movie is part of its still, not an item";
  EXPECT_EQ(test::ProbeStream(f.Out / "picture/a.MOV.mp4", "v:0", "codec_name"), "h264");
}

// A still and a movie of one name are one Live Photo when their content identifiers agree,
// and two items when both carry one and they differ.
TEST(ClipRun, LivePhotoPairsByNameAndContentIdentifier) {
  LORVANE_NEED_FFMPEG();
  test::TTempFolder folder;
  test::MakeJpeg(folder / "plain.jpg", 64, 48);
  const std::string plain = test::ReadBytes(folder / "plain.jpg");
  const std::vector<uint8_t> jpeg(plain.begin(), plain.end());
  const auto still = [&](const std::string &name, const std::string &id) {
    const std::vector<uint8_t> bytes =
        test::WithApp1(std::vector<uint8_t>(jpeg.begin(), jpeg.end()), test::AppleExifBlock(id));
    test::WriteBytes(folder / name, std::string(bytes.begin(), bytes.end()));
  };
  const auto movie = [&](const std::string &name, const std::string &id) {
    test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.5", "-c:v", "libx264",
                     "-movflags", "use_metadata_tags", "-metadata",
                     "com.apple.quicktime.content.identifier=" + id, folder / name});
  };
  still("IMG_0001.JPG", "5B1D7C0E");
  movie("IMG_0001.MOV", "5B1D7C0E");
  still("IMG_0002.JPG", "5B1D7C0E");
  movie("IMG_0002.MOV", "A0000000");
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(folder / "IMG_0001.JPG"), header));
  EXPECT_EQ(header.ContentIdentifier, "5B1D7C0E");
  std::vector<std::string> items;
  for (const TListEntry &entry : ScanFolderItems(folder.Path()).Entries)
    items.push_back(entry.FileName + (entry.Motion.empty() ? "" : " + " + entry.Motion));
  EXPECT_EQ(items, (std::vector<std::string>{"IMG_0001.JPG + IMG_0001.MOV", "IMG_0002.JPG", "IMG_0002.MOV",
                                             "plain.jpg"}));
}

// A Motion Photo: the clip the still carries becomes its motion's MP4; the still stays a still.
TEST(ClipRun, MotionPhotoPlaysTheClipItCarries) {
  LORVANE_NEED_FFMPEG();
  test::TRunFixture f;
  const std::string clip = test::MakeClip(f.Source.Path(), TClipKind::H264Aac);
  test::MakeMotionPhoto(f.Source.Path(), "PXL_0001.jpg", clip);
  fs::remove(clip);
  f.Settings.PageStyle = psGallery;
  f.Settings.CopyOriginals = true;
  f.Entries = {{"PXL_0001.jpg", true}};
  EXPECT_EQ(f.Run().Made, 1);
  EXPECT_EQ(test::ProbeStream(f.Out / "picture/PXL_0001.jpg.mp4", "v:0", "codec_name"), "h264");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/display/PXL_0001.jpg"), "320x240");
  EXPECT_NE(f.Page().find("data-motion="), std::string::npos);
}

// A video's title names it on the gallery page as a photo's caption does; --update, which
// reads the clip's header again, writes the page a whole run writes (its length and date too).
TEST(ClipRun, AVideosTitleNamesItOnTheGalleryPage) {
  LORVANE_NEED_FFMPEG();
  test::TRunFixture f;
  test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "1.5", "-c:v", "libx264",
                   "-metadata", "title=Fireworks <over> the bay", "-metadata",
                   "creation_time=2024-05-01T04:45:10Z", f.Source / "clip.mp4"});
  f.Settings.PageStyle = psGallery;
  f.Settings.CopyOriginals = true;
  f.Entries = {{"a.jpg", true}, {"clip.mp4", true}};
  std::string made;
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "--update" : "a whole run");
    const TRunSummary summary =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, update);
    ASSERT_EQ(summary.Reused, update ? 2 : 0);
    const std::string page = f.Page();
    EXPECT_NE(page.find(" data-name=clip.mp4 alt=\"Fireworks &lt;over&gt; the bay\""), std::string::npos)
        << page;
    EXPECT_NE(page.find("</span>Fireworks &lt;over&gt; the bay\n"), std::string::npos) << page;
    EXPECT_NE(page.find("<span class=duration>0:02</span>"), std::string::npos) << page;
    if (update) EXPECT_EQ(page, made);
    made = page;
  }
}

// A stop while a clip is encoded: nothing of the new run is in place, the earlier album is.
TEST(ClipRun, StopWhileEncodingLeavesTheEarlierAlbum) {
  LORVANE_NEED_FFMPEG();
  test::TRunFixture f;
  const std::string name = MakeAlbumWithClip(f);
  std::map<std::string, std::string> before;
  for (const std::string &path : test::ListTree(f.Out.Path()))
    if (path.back() != '/') before[path] = test::ReadBytes(f.Out / path);
  f.Settings.ThumbSizeX = 36; // everything is made again
  f.Host.OnClipProgress = [](const std::string &, double done, double) {
    if (done > 0) RequestStop(SIGTERM);
  };
  EXPECT_THROW(f.Run(), ERunStopped);
  ClearStopRequest();
  std::map<std::string, std::string> after;
  for (const std::string &path : test::ListTree(f.Out.Path()))
    if (path.back() != '/') after[path] = test::ReadBytes(f.Out / path);
  EXPECT_TRUE(before == after) << "the earlier album, byte for byte";
  for (const auto &entry : fs::directory_iterator(f.Out / "picture"))
    EXPECT_EQ(entry.path().filename().string().find(".lorvane"), std::string::npos) << entry.path();
}

// --update: a clip that did not change keeps its web version; the transcode is not done again.
TEST(ClipRun, UpdateKeepsAnUnchangedWebVersion) {
  LORVANE_NEED_FFMPEG();
  test::TRunFixture f;
  const std::string name = MakeAlbumWithClip(f);
  struct stat was {};
  ASSERT_EQ(::stat((f.Out / ("picture/" + name + ".mp4")).c_str(), &was), 0);
  bool encoded = false;
  f.Host.OnClipProgress = [&encoded](const std::string &, double, double) { encoded = true; };
  const TRunSummary update =
      RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, true);
  EXPECT_EQ(update.Reused, 2);
  EXPECT_FALSE(encoded);
  struct stat now {};
  ASSERT_EQ(::stat((f.Out / ("picture/" + name + ".mp4")).c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
}

// A damaged clip is left out with why; the rest of the album is made.
TEST(ClipRun, DamagedClipIsLeftOutWithItsReason) {
  test::TRunFixture f;
  test::WriteBytes(f.Source / "broken.mp4", std::string("\0\0\0\x18"
                                                        "ftypisom",
                                                        12) +
                                                std::string(400, 'x'));
  f.Entries = {{"a.jpg", true}, {"broken.mp4", true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 1);
  EXPECT_EQ(summary.Unreadable, 1);
  const std::vector<std::string> problems = f.Host.CallsStartingWith("ShowRunProblems");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("broken.mp4 ("), std::string::npos) << problems[0];
}

// A video sorts among the photos by its creation time, at the moment it names.
TEST(ReadSortDate, AVideosCreationTime) {
  LORVANE_NEED_FFMPEG();
  const test::TTimeZone tokyo("JST-9");
  test::TTempFolder temp;
  const std::string clip = temp / "clip.mp4";
  test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.2", "-c:v", "libx264",
                   "-metadata", "creation_time=2024-05-01T04:45:10.000000Z", clip});
  const TSortDate date = ReadSortDate(clip);
  EXPECT_EQ(date.DateTaken, "2024:05:01 13:45:10");
  EXPECT_EQ(date.Offset, "+09:00");
  EXPECT_EQ(SortMoment(date), int64_t(1714538710));
}

} // namespace
} // namespace lorvane
