#include "MotionPhoto.h"

#include <gtest/gtest.h>

#include "ClipFixture.h"
#include "ClipHeader.h"
#include "ClipPoster.h"
#include "TestSupport.h"

namespace lorvane::test {
namespace {

// A JPEG with the XMP packet in its APP1 segment after the start of image.
std::string JpegWithXmp(const std::string &folder, const std::string &xmp) {
  MakeJpeg(folder + "/still.jpg", 64, 48);
  const std::string jpeg = ReadBytes(folder + "/still.jpg");
  const std::string payload = std::string("http://ns.adobe.com/xap/1.0/", 29) + xmp;
  const size_t length = payload.size() + 2;
  const std::string segment = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

std::string Packet(const std::string &description) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
         description +
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// Google's form: the directory of the still and the clip, the clip's length from the end.
std::string DirectoryXmp(uint64_t clipLength, uint64_t padding,
                         const char *flag = "Camera:MotionPhoto=\"1\"") {
  return Packet(std::string("  <rdf:Description xmlns:Camera=\"http://ns.google.com/photos/1.0/camera/\"\n") +
                "    xmlns:Container=\"http://ns.google.com/photos/1.0/container/\"\n"
                "    xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\"\n    " +
                flag +
                " Camera:MotionPhotoVersion=\"1\" Camera:MotionPhotoPresentationTimestampUs=\"1000000\">\n"
                "   <Container:Directory><rdf:Seq>\n"
                "    <rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"image/jpeg\" "
                "Item:Semantic=\"Primary\" Item:Length=\"0\" Item:Padding=\"0\"/></rdf:li>\n"
                "    <rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"video/mp4\" "
                "Item:Semantic=\"MotionPhoto\" Item:Length=\"" +
                std::to_string(clipLength) + "\" Item:Padding=\"" + std::to_string(padding) +
                "\"/></rdf:li>\n"
                "   </rdf:Seq></Container:Directory>\n"
                "  </rdf:Description>\n");
}

// Samsung's older form: the offset of the clip from the end, as an element.
std::string MicroVideoXmp(uint64_t fromEnd) {
  return Packet("  <rdf:Description xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\">\n"
                "   <GCamera:MicroVideo>1</GCamera:MicroVideo>\n"
                "   <GCamera:MicroVideoVersion>1</GCamera:MicroVideoVersion>\n"
                "   <GCamera:MicroVideoOffset>" +
                std::to_string(fromEnd) +
                "</GCamera:MicroVideoOffset>\n"
                "  </rdf:Description>\n");
}

class MotionPhotoFound : public testing::Test {
protected:
  void SetUp() override {
    if (FfmpegCommand().empty()) GTEST_SKIP() << "the ffmpeg command is not on PATH: no clips to test with";
    FClip = ReadBytes(MakeClip(FFolder.Path(), TClipKind::H264Aac));
  }

  // Writes the photo; checks that the clip found is the one appended and reads.
  void ExpectClip(const std::string &name, const std::string &photo, uint64_t offset) {
    const std::string path = FFolder / name;
    WriteBytes(path, photo);
    TClipInput clip;
    ASSERT_TRUE(FindEmbeddedClip(path, clip));
    EXPECT_EQ(clip.Path, path);
    EXPECT_EQ(clip.Offset, offset);
    EXPECT_EQ(clip.Length, FClip.size());
    TClipHeader header;
    TReadRefusal why;
    ASSERT_TRUE(ReadClipHeader(clip, header, why)) << why.Detail;
    EXPECT_EQ(header.VideoCodec, "h264");
    EXPECT_NEAR(header.Duration, ClipSeconds, 0.1);
    const std::unique_ptr<TImageSource> poster = OpenClipPoster(clip, why);
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->Header().Width, ClipWidth);
  }

  TTempFolder FFolder;
  std::string FClip;
};

TEST_F(MotionPhotoFound, FromTheContainerDirectory) {
  // The length is only known once the XMP is written: its digits take the same room.
  const std::string still = JpegWithXmp(FFolder.Path(), DirectoryXmp(FClip.size(), 0));
  ExpectClip("PXL_0001.MP.jpg", still + FClip, still.size());
}

TEST_F(MotionPhotoFound, FromTheDirectoryWithPaddingAfterTheClip) {
  const std::string still = JpegWithXmp(FFolder.Path(), DirectoryXmp(FClip.size(), 16));
  ExpectClip("PXL_0002.MP.jpg", still + FClip + std::string(16, '\0'), still.size());
}

TEST_F(MotionPhotoFound, FromTheOlderMicroVideoFlag) {
  const std::string still =
      JpegWithXmp(FFolder.Path(), DirectoryXmp(FClip.size(), 0, "GCamera:MicroVideo=\"1\""));
  ExpectClip("MVIMG_0003.jpg", still + FClip, still.size());
}

TEST_F(MotionPhotoFound, FromTheMicroVideoOffset) {
  const std::string still = JpegWithXmp(FFolder.Path(), MicroVideoXmp(FClip.size()));
  ExpectClip("MVIMG_0004.jpg", still + FClip, still.size());
}

// A HEIC's XMP is an item of its own: found as a packet among the file's first bytes.
TEST_F(MotionPhotoFound, InAHeicByItsPacket) {
  const std::string heic = std::string("\0\0\0\x18"
                                       "ftypheic\0\0\0\0mif1heic",
                                       24) +
                           std::string(3000, '\x11') + DirectoryXmp(FClip.size(), 0) +
                           std::string(500, '\x22');
  ExpectClip("photo.heic", heic + FClip, heic.size());
}

struct TNotFound {
  const char *Name;
  std::string (*Photo)(const std::string &folder, const std::string &clip);
};

void PrintTo(const TNotFound &notFound, std::ostream *out) { *out << notFound.Name; }

class MotionPhotoNotFound : public testing::TestWithParam<TNotFound> {};

TEST_P(MotionPhotoNotFound, GivesNoClip) {
  LORVANE_NEED_FFMPEG();
  TTempFolder folder;
  const std::string clip = ReadBytes(MakeClip(folder.Path(), TClipKind::H264Silent));
  WriteBytes(folder / "photo.jpg", GetParam().Photo(folder.Path(), clip));
  TClipInput found = TClipInput::File("unchanged");
  EXPECT_FALSE(FindEmbeddedClip(folder / "photo.jpg", found));
  EXPECT_EQ(found.Path, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(
    Photos, MotionPhotoNotFound,
    testing::Values(TNotFound{"NoXmp",
                              [](const std::string &folder, const std::string &clip) {
                                MakeJpeg(folder + "/plain.jpg", 64, 48);
                                return ReadBytes(folder + "/plain.jpg") + clip;
                              }},
                    TNotFound{"FlagNotSet",
                              [](const std::string &folder, const std::string &clip) {
                                return JpegWithXmp(folder,
                                                   DirectoryXmp(clip.size(), 0, "Camera:MotionPhoto=\"0\"")) +
                                       clip;
                              }},
                    TNotFound{"LengthMissesTheClipsStart",
                              [](const std::string &folder, const std::string &clip) {
                                return JpegWithXmp(folder, DirectoryXmp(clip.size() + 100, 0)) + clip;
                              }},
                    TNotFound{"LengthBeyondTheFile",
                              [](const std::string &folder, const std::string &clip) {
                                return JpegWithXmp(folder, DirectoryXmp(uint64_t(1) << 40, 0)) + clip;
                              }},
                    TNotFound{"OffsetNotANumber",
                              [](const std::string &folder, const std::string &clip) {
                                std::string xmp = MicroVideoXmp(clip.size());
                                xmp.replace(xmp.find(std::to_string(clip.size())), 1, "-");
                                return JpegWithXmp(folder, xmp) + clip;
                              }},
                    TNotFound{"NoClipAppended",
                              [](const std::string &folder, const std::string &clip) {
                                return JpegWithXmp(folder, DirectoryXmp(clip.size(), 0)) +
                                       std::string(clip.size(), 'x');
                              }},
                    TNotFound{"XmpPastTheSearchedBytes",
                              [](const std::string &folder, const std::string &clip) {
                                // A comment segment of 64 KiB at a time pushes the XMP beyond the first 256
                                // KiB.
                                MakeJpeg(folder + "/still.jpg", 64, 48);
                                const std::string jpeg = ReadBytes(folder + "/still.jpg");
                                std::string comments;
                                for (int i = 0; i < 5; ++i)
                                  comments += std::string("\xFF\xFE\xFF\xFF", 4) + std::string(0xFFFD, 'c');
                                const std::string with = JpegWithXmp(folder, DirectoryXmp(clip.size(), 0));
                                return with.substr(0, 2) + comments + with.substr(2) + clip;
                              }}),
    [](const testing::TestParamInfo<TNotFound> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane::test
