// The WebP codec's bounds: a file is read only as far as its picture needs, so unknown
// chunks, metadata over its bound, later frames and data past the RIFF size (hundreds of
// megabytes, in sparse files) cost no memory; damaged files are refused with libwebp's word,
// and a picture too large for the budget is refused by the run with what it needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "BitmapSink.h"
#include "BudgetedThumbnail.h"
#include "ChunkCraft.h"
#include "CodecSupport.h"
#include "ExifFixture.h"
#include "FormatFixture.h"
#include "IccFixture.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"

namespace lorvane {
namespace {

// Reading a picture of a few kilobytes takes far less; the file read whole takes its size.
constexpr uint64_t SmallGrowth = uint64_t(16) << 20;
constexpr uint32_t HugeBytes = 300u << 20;

const test::TRgbaPicture &Picture() {
  static const test::TRgbaPicture picture = test::TestPicture(64, 48);
  return picture;
}
const std::vector<uint8_t> &Lossy() {
  static const std::vector<uint8_t> webp = test::WebpBytes(Picture(), false);
  return webp;
}
const std::vector<uint8_t> &Lossless() {
  static const std::vector<uint8_t> webp = test::WebpBytes(Picture(), true);
  return webp;
}
const std::vector<uint8_t> &Animated() {
  static const std::vector<uint8_t> webp = test::AnimatedWebpBytes(Picture());
  return webp;
}

// The bitstream chunk (VP8 or VP8L) of a simple file.
std::vector<uint8_t> Bitstream(const std::vector<uint8_t> &webp) {
  return test::ChunkBytes(webp, test::WebpChunks(webp).front());
}

// A file in pieces: bytes, then a hole of zeros the file system need not store.
struct TPart {
  std::vector<uint8_t> Bytes;
  uint64_t Hole = 0;
};

// A RIFF header whose size covers the parts after it, then the parts; trailing is left outside.
std::vector<TPart> Riff(std::vector<TPart> parts, uint64_t trailing = 0) {
  uint64_t size = 4;
  for (const TPart &part : parts)
    size += part.Bytes.size() + part.Hole;
  parts.insert(parts.begin(), TPart{test::WebpHead(uint32_t(size))});
  if (trailing > 0) parts.push_back({{}, trailing});
  return parts;
}

void WriteParts(const std::string &path, const std::vector<TPart> &parts) {
  FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  off_t size = 0;
  for (const TPart &part : parts) {
    if (!part.Bytes.empty()) {
      ASSERT_EQ(std::fwrite(part.Bytes.data(), 1, part.Bytes.size(), file), part.Bytes.size());
    }
    size += off_t(part.Bytes.size() + part.Hole);
    ASSERT_EQ(fseeko(file, size, SEEK_SET), 0);
  }
  ASSERT_EQ(std::fflush(file), 0);
  ASSERT_EQ(::ftruncate(fileno(file), size), 0);
  std::fclose(file);
}

// A huge chunk: its header, and its payload a hole.
TPart HugeChunk(const char *fourcc, uint32_t size = HugeBytes) {
  return {test::RiffChunkHead(fourcc, size), size};
}

std::vector<uint8_t> Vp8x(uint8_t flags) { return test::RiffChunk("VP8X", test::Vp8xData(flags, 64, 48)); }

// The animation with a huge chunk inside its first frame, before the frame's bitstream.
std::vector<TPart> AnimationWithHugeChunkInItsFrame() {
  const std::vector<uint8_t> &animation = Animated();
  std::vector<TPart> parts;
  bool first = true;
  for (const test::TChunkAt &chunk : test::WebpChunks(animation)) {
    std::vector<uint8_t> bytes = test::ChunkBytes(animation, chunk);
    if (chunk.Type != "ANMF" || !first) {
      parts.push_back({bytes});
      continue;
    }
    first = false;
    const uint32_t size = uint32_t(bytes.size() - 8) + 8 + HugeBytes;
    std::vector<uint8_t> head = test::RiffChunkHead("ANMF", size);
    head.insert(head.end(), bytes.begin() + 8, bytes.begin() + 24); // the frame's header
    const std::vector<uint8_t> junk = test::RiffChunkHead("JUNK", HugeBytes);
    head.insert(head.end(), junk.begin(), junk.end());
    parts.push_back({head, HugeBytes});
    parts.push_back({std::vector<uint8_t>(bytes.begin() + 24, bytes.end())});
  }
  return Riff(parts);
}

struct TReadCase {
  const char *Name;
  std::vector<TPart> (*Make)();
  const std::vector<uint8_t> &(*Plain)(); // the same picture without what the case adds
};
void PrintTo(const TReadCase &c, std::ostream *os) { *os << c.Name; }

const TReadCase ReadCases[] = {
    {"HugeUnknownChunkBeforeThePicture",
     [] {
       return Riff({{Vp8x(0)}, HugeChunk("JUNK"), {Bitstream(Lossy())}});
     },
     Lossy},
    {"HugeUnknownChunkBeforeALosslessPicture",
     [] {
       return Riff({{Vp8x(0)}, HugeChunk("JUNK"), {Bitstream(Lossless())}});
     },
     Lossless},
    {"HugeChunkAfterThePicture",
     [] {
       return Riff({{Bitstream(Lossy())}, HugeChunk("JUNK")});
     },
     Lossy},
    {"TrailingDataAfterTheRiff", [] { return Riff({{Bitstream(Lossy())}}, HugeBytes); }, Lossy},
    {"HugeXmpChunk",
     [] {
       return Riff({{Vp8x(0x04)}, {Bitstream(Lossy())}, HugeChunk("XMP ")});
     },
     Lossy},
    {"ExifOverItsBound",
     [] {
       return Riff({{Vp8x(0x08)}, {Bitstream(Lossy())}, HugeChunk("EXIF", MaxKeptExifBytes + 2)});
     },
     Lossy},
    {"ProfileOverItsBound",
     [] {
       return Riff({{Vp8x(0x20)}, HugeChunk("ICCP", MaxKeptProfileBytes + 2), {Bitstream(Lossy())}});
     },
     Lossy},
    {"HugeChunkInTheFirstFrame", AnimationWithHugeChunkInItsFrame, Animated},
};

class WebpBoundsReadTest : public ::testing::TestWithParam<TReadCase> {};

TEST_P(WebpBoundsReadTest, ReadsThePictureWithinItsOwnBytes) {
  test::TTempFolder folder;
  const std::string path = folder.File("large.webp");
  WriteParts(path, GetParam().Make());
  test::KeepInHostileSet(path, std::string("webp-") + GetParam().Name + ".webp");
  const std::vector<uint8_t> &plainBytes = GetParam().Plain();
  TBitmap24 plain, bitmap;
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(plainBytes.data(), plainBytes.size()), plain));

  TReadRefusal refusal;
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(path), &refusal);
  ASSERT_NE(source, nullptr) << refusal.Detail;
  EXPECT_TRUE(source->Header().IccProfile.empty());
  EXPECT_TRUE(source->Header().DateTaken.empty());
  EXPECT_LT(source->Header().MemoryAt(1), uint64_t(2) << 20);
  TBitmapSink sink(bitmap);
  ASSERT_TRUE(source->ReadRows({1}, sink)) << source->Refusal().Detail;
  EXPECT_EQ(bitmap, plain);

  const test::TChildRun run = test::RunInChild([&] {
    TBitmap24 rows;
    return DecodeImageBitmap(TImageInput::File(path), rows);
  });
  EXPECT_TRUE(run.Ran && run.Result);
  EXPECT_LT(run.PeakGrowthBytes, SmallGrowth);
}

INSTANTIATE_TEST_SUITE_P(Files, WebpBoundsReadTest, ::testing::ValuesIn(ReadCases),
                         [](const ::testing::TestParamInfo<TReadCase> &info) {
                           return std::string(info.param.Name);
                         });

// What the picture carries within the bounds still arrives, from wherever it lies.
TEST(WebpBounds, ProfileAndExifAfterAHugeChunkAreKept) {
  const std::vector<uint8_t> profile = test::MakeRgbProfile(test::TRgbProfile::DisplayP3);
  std::vector<uint8_t> tiff = test::ExifBlock(6, false, "2022:03:04 05:06:07");
  tiff.erase(tiff.begin(), tiff.begin() + 6);
  test::TTempFolder folder;
  const std::string path = folder.File("meta.webp");
  WriteParts(path, Riff({{Vp8x(0x28)},
                         {test::RiffChunk("ICCP", profile)},
                         {Bitstream(Lossy())},
                         HugeChunk("JUNK"),
                         {test::RiffChunk("EXIF", tiff)}}));
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(path), header));
  EXPECT_EQ(header.IccProfile, profile);
  EXPECT_EQ(header.DateTaken, "2022:03:04 05:06:07");
  EXPECT_EQ(header.Orientation, 6);
}

// A VP8 key frame's header announcing the size, its first partition 100 bytes long.
std::vector<uint8_t> Vp8Header(int width, int height, size_t size) {
  const uint32_t tag = 1u << 4 | 100u << 5; // a key frame, shown
  std::vector<uint8_t> frame = {
      uint8_t(tag),        uint8_t(tag >> 8), uint8_t(tag >> 16),  0x9D, 0x01, 0x2A, uint8_t(width),
      uint8_t(width >> 8), uint8_t(height),   uint8_t(height >> 8)};
  frame.resize(size);
  return test::RiffChunk("VP8 ", frame);
}

struct TRefusalCase {
  const char *Name;
  std::vector<uint8_t> (*Make)();
  TRefusalKind Kind;
  const char *Word;
};
void PrintTo(const TRefusalCase &c, std::ostream *os) { *os << c.Name; }

const TRefusalCase RefusalCases[] = {
    {"CutInThePicture",
     [] { return std::vector<uint8_t>(Lossy().begin(), Lossy().begin() + long(Lossy().size() / 2)); },
     TRefusalKind::Damaged, "truncated"},
    {"PictureLongerThanTheRiff",
     [] {
       std::vector<uint8_t> chunks(Lossy().begin() + 12, Lossy().end());
       std::vector<uint8_t> file = test::WebpHead(uint32_t(Lossy().size() - 8 - 16));
       file.insert(file.end(), chunks.begin(), chunks.end());
       return file;
     },
     TRefusalKind::Damaged, "bitstream error"},
    {"DamagedBitstreamHeader",
     [] {
       std::vector<uint8_t> file = Lossy();
       file[20 + 3] ^= 0xFF; // the frame's start code
       return file;
     },
     TRefusalKind::Damaged, "bitstream error"},
    {"CanvasOfAnotherSize",
     [] {
       return test::WebpFile({test::RiffChunk("VP8X", test::Vp8xData(0, 100, 100)), Bitstream(Lossy())});
     },
     TRefusalKind::Damaged, "bitstream error"},
    {"UnknownFirstChunk",
     [] {
       return test::WebpFile({test::RiffChunk("JUNK", {1, 2}), Bitstream(Lossy())});
     },
     TRefusalKind::Damaged, "bitstream error"},
    {"AnimationWithoutFrames",
     [] {
       return test::WebpFile({test::RiffChunk("VP8X", test::Vp8xData(0x02, 64, 48)),
                              test::RiffChunk("ANIM", std::vector<uint8_t>(6, 0))});
     },
     TRefusalKind::Damaged, "bitstream error"},
    {"AnimationOfTooManyPixels",
     [] {
       std::vector<std::vector<uint8_t>> chunks;
       for (const test::TChunkAt &chunk : test::WebpChunks(Animated()))
         chunks.push_back(test::ChunkBytes(Animated(), chunk));
       chunks.front() = test::RiffChunk("VP8X", test::Vp8xData(0x02, 20000, 20000));
       return test::WebpFile(chunks);
     },
     TRefusalKind::TooManyPixels, ""},
};

class WebpRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(WebpRefusalTest, IsRefusedWithTheDecodersWord) {
  test::TTempFolder folder;
  const std::string path = folder.File("damaged.webp");
  test::WriteBytes(path, GetParam().Make());
  TReadRefusal refusal;
  EXPECT_EQ(OpenImageSource(TImageInput::File(path), &refusal), nullptr);
  EXPECT_EQ(refusal.Kind, GetParam().Kind);
  EXPECT_EQ(refusal.Detail, GetParam().Word);
}

INSTANTIATE_TEST_SUITE_P(Files, WebpRefusalTest, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<TRefusalCase> &info) {
                           return std::string(info.param.Name);
                         });

// The largest lossy picture: its header is read for a few bytes, and a decode the budget
// cannot hold is refused by the run with what it needs.
TEST(WebpBounds, LargestLossyPictureIsRefusedWithItsNeedWhenOverTheBudget) {
  test::TTempFolder folder;
  const std::string path = folder.File("large.webp");
  WriteParts(path, Riff({{Vp8Header(16383, 16383, 4096)}}));
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(path), header));
  EXPECT_EQ(header.Width, 16383);
  EXPECT_EQ(header.Height, 16383);
  EXPECT_GT(header.MemoryAt(1), uint64_t(16383) * 16383 * 4);
  const test::TChildRun run = test::RunInChild([&] {
    TImageHeader read;
    return ReadImageHeader(TImageInput::File(path), read);
  });
  EXPECT_TRUE(run.Ran && run.Result);
  EXPECT_LT(run.PeakGrowthBytes, SmallGrowth);

  TDecodeBudget budget(uint64_t(256) << 20);
  TImageRequest request;
  request.Options.Exact = true;
  bool tooLarge = false;
  const TImageSetResult result = MakeImageSetWithin(path, {request}, budget, tooLarge);
  EXPECT_TRUE(tooLarge);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Refusal.Kind, TRefusalKind::OverBudget);
  EXPECT_GE(result.Refusal.Need, header.MemoryAt(1));
  EXPECT_EQ(result.Refusal.Limit, budget.Total());
}

} // namespace
} // namespace lorvane
