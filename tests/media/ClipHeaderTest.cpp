#include "ClipHeader.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

#include "ClipFixture.h"
#include "ImageSource.h"
#include "TestSupport.h"

namespace lorvane::test {
namespace {

struct TClipFacts {
  TClipKind Kind;
  const char *Container;
  const char *VideoCodec;
  const char *AudioCodec;
  const char *PixelFormat;
  int BitDepth;
  int Rotation;
  int Orientation;
};

void PrintTo(const TClipFacts &facts, std::ostream *out) { *out << ClipKindName(facts.Kind); }

constexpr const char *Mp4 = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char *Matroska = "matroska,webm";

class ClipHeaderFacts : public testing::TestWithParam<TClipFacts> {};

TEST_P(ClipHeaderFacts, AreReadFromTheContainer) {
  LORVANE_NEED_FFMPEG();
  const TClipFacts &facts = GetParam();
  TTempFolder folder;
  const std::string path = MakeClip(folder.Path(), facts.Kind);
  TClipHeader header;
  TReadRefusal why;
  ASSERT_TRUE(ReadClipHeader(TClipInput::File(path), header, why)) << why.Detail;
  EXPECT_FALSE(why);
  EXPECT_EQ(header.Container, facts.Container);
  EXPECT_EQ(header.VideoCodec, facts.VideoCodec);
  EXPECT_EQ(header.AudioCodec, facts.AudioCodec);
  EXPECT_EQ(header.HasAudio, *facts.AudioCodec != 0);
  EXPECT_EQ(header.PixelFormat, facts.PixelFormat);
  EXPECT_EQ(header.BitDepth, facts.BitDepth);
  EXPECT_EQ(header.Rotation, facts.Rotation);
  EXPECT_EQ(header.Orientation, facts.Orientation);
  EXPECT_EQ(header.CodedWidth, ClipWidth);
  EXPECT_EQ(header.CodedHeight, ClipHeight);
  const bool turned = facts.Rotation % 180 != 0;
  EXPECT_EQ(header.Width, turned ? ClipHeight : ClipWidth);
  EXPECT_EQ(header.Height, turned ? ClipWidth : ClipHeight);
  EXPECT_NEAR(header.Duration, facts.Kind == TClipKind::Short ? 1.2 : ClipSeconds, 0.1);
  EXPECT_NEAR(header.FrameRate, 25.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ClipHeaderFacts,
    testing::Values(TClipFacts{TClipKind::H264Aac, Mp4, "h264", "aac", "yuv420p", 8, 0, 1},
                    TClipFacts{TClipKind::H264Silent, Mp4, "h264", "", "yuv420p", 8, 0, 1},
                    TClipFacts{TClipKind::H264Matroska, Matroska, "h264", "aac", "yuv420p", 8, 0, 1},
                    TClipFacts{TClipKind::HevcMov, Mp4, "hevc", "aac", "yuv420p", 8, 0, 1},
                    TClipFacts{TClipKind::Vp9Webm, Matroska, "vp9", "opus", "yuv420p", 8, 0, 1},
                    TClipFacts{TClipKind::MjpegAvi, "avi", "mjpeg", "pcm_s16le", "yuvj420p", 8, 0, 1},
                    TClipFacts{TClipKind::H264TenBit, Mp4, "h264", "aac", "yuv420p10le", 10, 0, 1},
                    TClipFacts{TClipKind::TurnedClockwise, Mp4, "h264", "aac", "yuv420p", 8, 90, 6},
                    TClipFacts{TClipKind::TurnedAnticlockwise, Mp4, "h264", "aac", "yuv420p", 8, 270, 8},
                    TClipFacts{TClipKind::Short, Mp4, "h264", "aac", "yuv420p", 8, 0, 1}),
    [](const testing::TestParamInfo<TClipFacts> &info) {
      return std::string(ClipKindName(info.param.Kind));
    });

// A file each refusal is made for, in folder; returns its path.
struct TRefused {
  const char *Name;
  std::string (*Make)(const std::string &folder);
  TRefusalKind Kind;
  const char *Detail; // nullptr: any
};

void PrintTo(const TRefused &refused, std::ostream *out) { *out << refused.Name; }

std::string MakeAudioOnly(const std::string &folder) {
  const std::string path = folder + "/tone.m4a";
  RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440", "-t", "1", "-c:a", "aac", path});
  return path;
}

std::string MakeAudioWithCover(const std::string &folder) {
  const std::string path = folder + "/song.m4a";
  RunFfmpeg({"-f",
             "lavfi",
             "-i",
             "sine=frequency=440",
             "-f",
             "lavfi",
             "-i",
             "color=c=red:s=64x64",
             "-map",
             "0:a",
             "-map",
             "1:v",
             "-frames:v",
             "1",
             "-t",
             "1",
             "-c:a",
             "aac",
             "-c:v",
             "mjpeg",
             "-disposition:v",
             "attached_pic",
             path});
  return path;
}

std::string MakeText(const std::string &folder) {
  WriteBytes(folder + "/notes.mp4", "not a clip at all, only words\n");
  return folder + "/notes.mp4";
}

std::string MakeEmpty(const std::string &folder) {
  WriteBytes(folder + "/empty.mov", "");
  return folder + "/empty.mov";
}

std::string MakePhoto(const std::string &folder) {
  MakeJpeg(folder + "/photo.mp4", 64, 48);
  return folder + "/photo.mp4";
}

std::string MakeFolder(const std::string &folder) {
  std::filesystem::create_directory(folder + "/album.mp4");
  return folder + "/album.mp4";
}

// A silent H.264 clip whose sample description claims 60000 x 60000: its 16-bit width and
// height sit 28 bytes after the entry's "avc1" type (the first after "stsd"; the file type's
// brands name avc1 too).
std::string MakeGiant(const std::string &folder) {
  const std::string path = MakeClip(folder, TClipKind::H264Silent);
  std::string bytes = ReadBytes(path);
  const size_t entry = bytes.find("avc1", bytes.find("stsd"));
  if (entry == std::string::npos || entry + 32 > bytes.size()) throw std::runtime_error("no avc1 entry");
  const char side[2] = {char(60000 >> 8), char(60000 & 0xFF)};
  bytes.replace(entry + 28, 2, side, 2);
  bytes.replace(entry + 30, 2, side, 2);
  WriteBytes(path, bytes);
  return path;
}

// Two frames a day and an hour apart.
std::string MakeDayLong(const std::string &folder) {
  const std::string path = folder + "/day.mp4";
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "2", "-vf", "setpts=N*90000/TB",
             "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "ultrafast", path});
  return path;
}

// ffmpeg writes an MP4's index after its data: the first half holds no index.
std::string MakeCutBeforeIndex(const std::string &folder) {
  const std::string path = MakeClip(folder, TClipKind::H264Aac);
  const std::string bytes = ReadBytes(path);
  WriteBytes(path, bytes.substr(0, bytes.size() / 2));
  return path;
}

class ClipHeaderRefusal : public testing::TestWithParam<TRefused> {};

TEST_P(ClipHeaderRefusal, SaysWhy) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string path = GetParam().Make(folder.Path());
  TClipHeader header;
  TReadRefusal why;
  EXPECT_FALSE(ReadClipHeader(TClipInput::File(path), header, why));
  EXPECT_EQ(why.Kind, GetParam().Kind) << why.Detail;
  if (GetParam().Detail) {
    EXPECT_EQ(why.Detail, GetParam().Detail);
  }
  EXPECT_EQ(header.Width, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClipHeaderRefusal,
    testing::Values(TRefused{"AudioOnly", MakeAudioOnly, TRefusalKind::NoStill, "audio only"},
                    TRefused{"AudioWithCoverPicture", MakeAudioWithCover, TRefusalKind::NoStill,
                             "audio only"},
                    TRefused{"Text", MakeText, TRefusalKind::NotAPicture, nullptr},
                    TRefused{"Empty", MakeEmpty, TRefusalKind::NotAPicture, nullptr},
                    TRefused{"Photo", MakePhoto, TRefusalKind::NotAPicture, nullptr},
                    TRefused{"Folder", MakeFolder, TRefusalKind::CannotOpen, nullptr},
                    TRefused{"ClaimsSixtyThousandSquare", MakeGiant, TRefusalKind::TooManyPixels, nullptr},
                    TRefused{"RunsLongerThanADay", MakeDayLong, TRefusalKind::Damaged, nullptr},
                    TRefused{"CutBeforeItsIndex", MakeCutBeforeIndex, TRefusalKind::Damaged,
                             "Invalid data found when processing input"}),
    [](const testing::TestParamInfo<TRefused> &info) { return std::string(info.param.Name); });

TEST(ClipHeaderRefusal, GivesTheClaimedSizeOfAGiant) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  TClipHeader header;
  TReadRefusal why;
  ASSERT_FALSE(ReadClipHeader(TClipInput::File(MakeGiant(folder.Path())), header, why));
  EXPECT_EQ(why.Width, 60000u);
  EXPECT_EQ(why.Height, 60000u);
  EXPECT_EQ(why.Limit, MaxImagePixels);
}

TEST(ClipHeader, ReadsARangeOfAFileAndBytesInMemory) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string clip = ReadBytes(MakeClip(folder.Path(), TClipKind::H264Aac));
  // The clip between a still's bytes and a trailer: only the range is read.
  const std::string before(5000, '\xFF'), after = "trailer after the clip";
  WriteBytes(folder / "wrapped.jpg", before + clip + after);
  TClipHeader fromRange, fromMemory;
  TReadRefusal why;
  ASSERT_TRUE(
      ReadClipHeader(TClipInput::Range(folder / "wrapped.jpg", before.size(), clip.size()), fromRange, why))
      << why.Detail;
  ASSERT_TRUE(ReadClipHeader(TClipInput::Memory(reinterpret_cast<const uint8_t *>(clip.data()), clip.size()),
                             fromMemory, why))
      << why.Detail;
  for (const TClipHeader *header : {&fromRange, &fromMemory}) {
    EXPECT_EQ(header->VideoCodec, "h264");
    EXPECT_EQ(header->AudioCodec, "aac");
    EXPECT_NEAR(header->Duration, ClipSeconds, 0.1);
  }
  // The wrapped file as a whole starts with no container.
  EXPECT_FALSE(ReadClipHeader(TClipInput::File(folder / "wrapped.jpg"), fromRange, why));
  EXPECT_EQ(why.Kind, TRefusalKind::NotAPicture);
}

TEST(ClipHeader, ReadsAppleTagsOfALivePhotoClip) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string path = folder / "IMG_0001.MOV";
  RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.5", "-c:v", "libx264", "-movflags",
             "use_metadata_tags", "-metadata", "com.apple.quicktime.creationdate=2024-05-01T13:45:10+0900",
             "-metadata", "com.apple.quicktime.content.identifier=5B1D7C0E-1E5A-4C38-9F1B-2A1F3C4D5E6F",
             "-metadata", "creation_time=2024-05-01T00:00:00Z", path});
  TClipHeader header;
  TReadRefusal why;
  ASSERT_TRUE(ReadClipHeader(TClipInput::File(path), header, why)) << why.Detail;
  EXPECT_EQ(header.DateTaken, "2024:05:01 13:45:10");
  EXPECT_EQ(header.DateOffset, "+09:00");
  EXPECT_EQ(header.ContentIdentifier, "5B1D7C0E-1E5A-4C38-9F1B-2A1F3C4D5E6F");
}

struct TDateCase {
  const char *Name;
  const char *Apple;
  const char *Creation;
  const char *Taken;
  const char *Offset; // the taken time's offset from UTC
};

void PrintTo(const TDateCase &date, std::ostream *out) { *out << date.Name; }

class ClipDateTakenTest : public testing::TestWithParam<TDateCase> {};

TEST_P(ClipDateTakenTest, IsTheLocalTimeAsExifWritesIt) {
  const TTimeZone tokyo("JST-9");
  EXPECT_EQ(ClipDateTaken(GetParam().Apple, GetParam().Creation), GetParam().Taken);
  EXPECT_EQ(ClipDateOffset(GetParam().Apple, GetParam().Creation), GetParam().Offset);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ClipDateTakenTest,
    testing::Values(
        TDateCase{"AppleDateAsWritten", "2024-05-01T13:45:10+0900", "", "2024:05:01 13:45:10", "+09:00"},
        TDateCase{"AppleDateBeforeCreationTime", "2024-05-01T13:45:10-0700", "2024-05-01T20:45:10Z",
                  "2024:05:01 13:45:10", "-07:00"},
        TDateCase{"AppleDateWithColonInItsOffset", "2024-05-01T13:45:10+05:30", "", "2024:05:01 13:45:10",
                  "+05:30"},
        TDateCase{"CreationTimeFromUtc", "", "2024-05-01T04:45:10.000000Z", "2024:05:01 13:45:10", "+09:00"},
        TDateCase{"CreationTimeAcrossMidnight", "", "2024-12-31T20:00:00Z", "2025:01:01 05:00:00", "+09:00"},
        TDateCase{"CreationTimeWithOffset", "", "2024-05-01T04:45:10+02:00", "2024:05:01 11:45:10", "+09:00"},
        TDateCase{"CreationTimeWithoutZone", "", "2024-05-01 13:45:10", "2024:05:01 13:45:10", ""},
        TDateCase{"UnreadableAppleDate", "yesterday", "2024-05-01T04:45:10Z", "2024:05:01 13:45:10",
                  "+09:00"},
        TDateCase{"NoMonthThirteen", "", "2024-13-01T00:00:00Z", "", ""},
        TDateCase{"TrailingWords", "", "2024-05-01T04:45:10Z and more", "", ""},
        TDateCase{"None", "", "", "", ""}),
    [](const testing::TestParamInfo<TDateCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane::test
