// The PNG codec's bounds: a chunk the codec does not use is skipped unread whatever length it
// claims, a profile or EXIF block over its bound is left out, so neither a small file that
// claims gigabytes nor a real file of large chunks costs memory; damaged files are refused
// with libpng's word, and pictures with a profile, EXIF or interlacing still read whole.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "BitmapSink.h"
#include "ChunkCraft.h"
#include "CodecSupport.h"
#include "ExifFixture.h"
#include "FormatFixture.h"
#include "IccFixture.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"

namespace lorvane {
namespace {

// Reading a picture of a few kilobytes takes far less; a chunk read into memory takes its size.
constexpr uint64_t SmallGrowth = uint64_t(8) << 20;

std::vector<uint8_t> Tiff(const char *date) {
  std::vector<uint8_t> exif = test::ExifBlock(1, false, date);
  exif.erase(exif.begin(), exif.begin() + 6);
  return exif;
}

const test::TRgbaPicture &Picture() {
  static const test::TRgbaPicture picture = test::TestPicture(64, 48);
  return picture;
}
const std::vector<uint8_t> &PlainPng() {
  static const std::vector<uint8_t> png = test::PngBytes(Picture(), test::TPngKind::Rgb);
  return png;
}

// The plain picture with chunk before its first chunk of type.
std::vector<uint8_t> WithChunk(const std::string &before, const std::vector<uint8_t> &chunk) {
  return test::InsertBefore(PlainPng(), test::PngChunks(PlainPng()), before, chunk);
}

// Opens the file and reads every row, as the run does; refusal says why it did not.
bool ReadFile(const std::string &path, TBitmap24 *bitmap, TReadRefusal &refusal,
              TImageHeader *header = nullptr) {
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(path), &refusal);
  if (!source) return false;
  if (header) *header = source->Header();
  TBitmap24 rows;
  TBitmapSink sink(bitmap ? *bitmap : rows);
  const bool read = source->ReadRows({1}, sink);
  refusal = source->Refusal();
  return read;
}

// The read's peak memory, measured in a child process.
uint64_t PeakGrowthOfRead(const std::string &path) {
  const test::TChildRun run = test::RunInChild([&] {
    TReadRefusal refusal;
    ReadFile(path, nullptr, refusal);
    return true;
  });
  EXPECT_TRUE(run.Ran);
  return run.PeakGrowthBytes;
}

// A chunk that claims a length of a gigabyte or two in a file of a few dozen bytes: the
// signature, IHDR, and the chunk's header with 16 bytes of its data.
struct TClaimCase {
  const char *Type;
  int64_t Claimed;
};
void PrintTo(const TClaimCase &c, std::ostream *os) { *os << c.Type; }

class PngClaimedChunkTest : public ::testing::TestWithParam<TClaimCase> {};

TEST_P(PngClaimedChunkTest, IsSkippedUnreadAndTheCutFileRefused) {
  const std::vector<uint8_t> head = test::PngChunk("IHDR", test::IhdrData(64, 48));
  std::vector<uint8_t> chunk =
      test::PngChunk(GetParam().Type, std::vector<uint8_t>(16, 'a'), GetParam().Claimed);
  chunk.resize(chunk.size() - 4); // its CRC would come after the data it claims
  const std::vector<uint8_t> file = test::PngFile({head, chunk});
  EXPECT_EQ(file.size(), 57u);
  test::TTempFolder folder;
  const std::string path = folder.File("claim.png");
  test::WriteBytes(path, file);
  test::KeepInHostileSet(path, std::string("png-claimed-") + GetParam().Type + ".png");

  TReadRefusal refusal;
  EXPECT_FALSE(ReadFile(path, nullptr, refusal));
  EXPECT_EQ(refusal.Kind, TRefusalKind::Damaged);
  EXPECT_EQ(refusal.Detail, "truncated");
  EXPECT_LT(PeakGrowthOfRead(path), SmallGrowth);
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngClaimedChunkTest,
                         ::testing::Values(TClaimCase{"iTXt", 1500000000}, TClaimCase{"tEXt", 2147483647},
                                           TClaimCase{"zTXt", 1073741824}, TClaimCase{"pCAL", 1500000000},
                                           TClaimCase{"sCAL", 2000000000}, TClaimCase{"sPLT", 1200000000},
                                           TClaimCase{"iCCP", 1500000000}, TClaimCase{"eXIf", 1500000000},
                                           TClaimCase{"prVt", 2000000000}),
                         [](const ::testing::TestParamInfo<TClaimCase> &info) {
                           return std::string(info.param.Type);
                         });

// A chunk after the image data is read by the rows' read, which skips it the same way.
TEST(PngChunks, ChunkClaimingGigabytesAfterTheImageDataIsSkippedUnread) {
  const std::vector<uint8_t> &plain = PlainPng();
  const std::vector<test::TChunkAt> chunks = test::PngChunks(plain);
  std::vector<uint8_t> chunk = test::PngChunk("tEXt", std::vector<uint8_t>(16, 'a'), 2000000000);
  chunk.resize(chunk.size() - 4);
  std::vector<uint8_t> file(plain.begin(), plain.begin() + long(chunks.back().Offset)); // up to IEND
  file.insert(file.end(), chunk.begin(), chunk.end());
  test::TTempFolder folder;
  const std::string path = folder.File("after.png");
  test::WriteBytes(path, file);

  TReadRefusal refusal;
  EXPECT_FALSE(ReadFile(path, nullptr, refusal));
  EXPECT_EQ(refusal.Kind, TRefusalKind::Damaged);
  EXPECT_EQ(refusal.Detail, "truncated");
  EXPECT_LT(PeakGrowthOfRead(path), SmallGrowth);
}

// Real chunks of many megabytes in a picture that is read: its rows are the plain file's,
// its profile and EXIF what the case says, and the read costs no more than the plain one.
struct TLargeCase {
  const char *Name;
  std::vector<uint8_t> (*Make)();
  bool KeepsProfile;
};
void PrintTo(const TLargeCase &c, std::ostream *os) { *os << c.Name; }

constexpr size_t LargeBytes = size_t(20) << 20;

std::vector<uint8_t> TextData(const char *keyword, size_t size, char fill) {
  std::vector<uint8_t> data(keyword, keyword + std::strlen(keyword) + 1);
  data.resize(data.size() + size, uint8_t(fill));
  return data;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t> &bytes, int level) {
  uLongf size = compressBound(uLong(bytes.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), level);
  out.resize(size);
  return out;
}

// An iCCP chunk: keyword, compression method, the profile deflated.
std::vector<uint8_t> IccpChunk(const std::vector<uint8_t> &profile, int level) {
  std::vector<uint8_t> data = {'i', 'c', 'c', 0, 0};
  const std::vector<uint8_t> deflated = Deflated(profile, level);
  data.insert(data.end(), deflated.begin(), deflated.end());
  return test::PngChunk("iCCP", data);
}

// A real profile's header claiming size bytes, and after it noise (as large deflated) or
// zeros (a few kilobytes deflated).
std::vector<uint8_t> LongProfile(size_t size, bool noise) {
  std::vector<uint8_t> profile = test::MakeRgbProfile(test::TRgbProfile::DisplayP3);
  const size_t header = 132;
  profile.resize(header);
  profile.resize(size);
  std::mt19937 random(7);
  for (size_t i = header; noise && i < size; ++i)
    profile[i] = uint8_t(random());
  for (int i = 0; i < 4; ++i)
    profile[size_t(i)] = uint8_t(size >> (24 - 8 * i));
  return profile;
}

const TLargeCase LargeCases[] = {
    {"TextBeforeTheImageData",
     [] { return WithChunk("IDAT", test::PngChunk("tEXt", TextData("Comment", LargeBytes, 'a'))); }, false},
    {"CompressedTextBeforeTheImageData",
     [] {
       std::vector<uint8_t> data = TextData("Comment", 0, 0);
       data.push_back(0);
       const std::vector<uint8_t> deflated = Deflated(std::vector<uint8_t>(LargeBytes, 'z'), 0);
       data.insert(data.end(), deflated.begin(), deflated.end());
       return WithChunk("IDAT", test::PngChunk("zTXt", data));
     },
     false},
    {"InternationalTextAfterTheImageData",
     [] {
       std::vector<uint8_t> data = TextData("Comment", 0, 0);
       data.insert(data.end(), {0, 0, 0, 0}); // not compressed, no language, no translated keyword
       data.resize(data.size() + LargeBytes, 'i');
       return WithChunk("IEND", test::PngChunk("iTXt", data));
     },
     false},
    {"SuggestedPalette",
     [] { return WithChunk("IDAT", test::PngChunk("sPLT", TextData("palette", LargeBytes, 8))); }, false},
    {"UnknownAncillaryChunk",
     [] { return WithChunk("IDAT", test::PngChunk("prVt", std::vector<uint8_t>(LargeBytes, 1))); }, false},
    {"ExifOverItsBound",
     [] { return WithChunk("IDAT", test::PngChunk("eXIf", std::vector<uint8_t>(MaxKeptExifBytes + 2, 0))); },
     false},
    {"ProfileChunkOverTheBound",
     [] { return WithChunk("IDAT", IccpChunk(LongProfile(MaxKeptProfileBytes + (1 << 20), true), 1)); },
     false},
    // libpng inflates the profile's header, finds the size over its bound and drops it.
    {"ProfileInflatingOverTheBound",
     [] { return WithChunk("IDAT", IccpChunk(LongProfile(MaxKeptProfileBytes + (2 << 20), false), 9)); },
     false},
    {"ProfileWithinTheBound",
     [] { return WithChunk("IDAT", IccpChunk(test::MakeLargeRgbProfile(60000), 9)); }, true},
};

class PngLargeChunkTest : public ::testing::TestWithParam<TLargeCase> {};

TEST_P(PngLargeChunkTest, IsLeftOutAndThePictureRead) {
  const std::vector<uint8_t> file = GetParam().Make();
  test::TTempFolder folder;
  const std::string path = folder.File("large.png");
  test::WriteBytes(path, file);
  test::KeepInHostileSet(path, std::string("png-large-") + GetParam().Name + ".png");
  TBitmap24 plain, bitmap;
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(PlainPng().data(), PlainPng().size()), plain));
  TReadRefusal refusal;
  TImageHeader header;
  ASSERT_TRUE(ReadFile(path, &bitmap, refusal, &header)) << refusal.Detail;
  EXPECT_EQ(bitmap, plain);
  EXPECT_EQ(!header.IccProfile.empty(), GetParam().KeepsProfile);
  if (!GetParam().KeepsProfile) {
    EXPECT_LT(PeakGrowthOfRead(path), SmallGrowth);
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, PngLargeChunkTest, ::testing::ValuesIn(LargeCases),
                         [](const ::testing::TestParamInfo<TLargeCase> &info) {
                           return std::string(info.param.Name);
                         });

// Damaged files, refused with the decoder's word, at the header or at the rows.
struct TDamageCase {
  const char *Name;
  std::vector<uint8_t> (*Make)();
  bool HeaderReads; // the refusal comes from the rows' read
  TRefusalKind Kind;
  const char *Word;
};
void PrintTo(const TDamageCase &c, std::ostream *os) { *os << c.Name; }

// The plain picture with a wrong CRC on the chunk of type.
std::vector<uint8_t> WithCrcChanged(const char *type) {
  std::vector<uint8_t> file = PlainPng();
  for (const test::TChunkAt &chunk : test::PngChunks(file))
    if (chunk.Type == type) {
      file[chunk.Offset + chunk.Bytes - 1] ^= 0x40;
      break;
    }
  return file;
}

// The plain picture cut in the middle of the chunk of type.
std::vector<uint8_t> CutIn(const char *type) {
  std::vector<uint8_t> file = PlainPng();
  for (const test::TChunkAt &chunk : test::PngChunks(file))
    if (chunk.Type == type) {
      file.resize(chunk.Offset + chunk.Bytes / 2);
      break;
    }
  return file;
}

const TDamageCase DamageCases[] = {
    {"TooManyPixels",
     [] {
       const std::vector<uint8_t> image = Deflated(std::vector<uint8_t>(64, 0), 9);
       return test::PngFile({test::PngChunk("IHDR", test::IhdrData(20000, 20000)),
                             test::PngChunk("IDAT", image), test::PngChunk("IEND", {})});
     },
     false, TRefusalKind::TooManyPixels, ""},
    {"CrcErrorInTheHeader", [] { return WithCrcChanged("IHDR"); }, false, TRefusalKind::Damaged,
     "IHDR: CRC error"},
    {"CutInTheHeader", [] { return CutIn("IHDR"); }, false, TRefusalKind::Damaged, "truncated"},
    {"UnknownCriticalChunk",
     [] { return WithChunk("IDAT", test::PngChunk("QXYZ", std::vector<uint8_t>(9, 0))); }, false,
     TRefusalKind::Damaged, "QXYZ: unhandled critical chunk"},
    {"CrcErrorInTheImageData", [] { return WithCrcChanged("IDAT"); }, true, TRefusalKind::Damaged,
     "IDAT: CRC error"},
    {"CutInTheImageData", [] { return CutIn("IDAT"); }, true, TRefusalKind::Damaged, "truncated"},
};

class PngDamageTest : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(PngDamageTest, IsRefusedWithTheDecodersWord) {
  test::TTempFolder folder;
  const std::string path = folder.File("damaged.png");
  test::WriteBytes(path, GetParam().Make());
  TReadRefusal refusal;
  const std::unique_ptr<TImageSource> source = OpenImageSource(TImageInput::File(path), &refusal);
  ASSERT_EQ(source != nullptr, GetParam().HeaderReads) << refusal.Detail;
  if (source) {
    TBitmap24 bitmap;
    TBitmapSink sink(bitmap);
    EXPECT_FALSE(source->ReadRows({1}, sink));
    refusal = source->Refusal();
  }
  EXPECT_EQ(refusal.Kind, GetParam().Kind);
  EXPECT_EQ(refusal.Detail, GetParam().Word);
  if (refusal.Kind == TRefusalKind::TooManyPixels) {
    EXPECT_EQ(refusal.Width, 20000u);
    EXPECT_EQ(refusal.Height, 20000u);
    EXPECT_EQ(refusal.Limit, MaxImagePixels);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PngDamageTest, ::testing::ValuesIn(DamageCases),
                         [](const ::testing::TestParamInfo<TDamageCase> &info) {
                           return std::string(info.param.Name);
                         });

// What the codec uses still arrives: an interlaced picture whole, a profile and EXIF block
// before the image data.
TEST(PngChunks, InterlacedPictureReadsAsThePlainOne) {
  const std::vector<uint8_t> interlaced = test::PngBytes(Picture(), test::TPngKind::Interlaced);
  test::TTempFolder folder;
  test::WriteBytes(folder.File("i.png"), interlaced);
  TBitmap24 plain, bitmap;
  ASSERT_TRUE(DecodeImageBitmap(TImageInput::Memory(PlainPng().data(), PlainPng().size()), plain));
  TReadRefusal refusal;
  ASSERT_TRUE(ReadFile(folder.File("i.png"), &bitmap, refusal)) << refusal.Detail;
  EXPECT_EQ(bitmap, plain);
}

TEST(PngChunks, ProfileAndExifAreKept) {
  const std::vector<uint8_t> profile = test::MakeRgbProfile(test::TRgbProfile::DisplayP3);
  const std::vector<uint8_t> png =
      test::PngBytes(Picture(), test::TPngKind::Rgb, profile, Tiff("2021:07:08 09:10:11"));
  test::TTempFolder folder;
  test::WriteBytes(folder.File("p.png"), png);
  TBitmap24 bitmap;
  TReadRefusal refusal;
  TImageHeader header;
  ASSERT_TRUE(ReadFile(folder.File("p.png"), &bitmap, refusal, &header)) << refusal.Detail;
  EXPECT_EQ(header.IccProfile, profile);
  EXPECT_EQ(header.DateTaken, "2021:07:08 09:10:11");
  EXPECT_EQ(bitmap.Width(), 64);
}

} // namespace
} // namespace lorvane
