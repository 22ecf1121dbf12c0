// The HEIF codec's bounds: files whose sizes lie (a grid or overlay larger than its image
// size, a stream coding more than its ispe, more than the pixel cap) are refused from their
// boxes before anything is decoded, with their reason; legitimate files (a phone's grid, a
// screen-sized grid, alpha, turned and cropped pictures, a file far larger than its picture,
// every brand libheif reads) read within the memory their header announced. Each file is
// read in a process of its own whose peak memory is measured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "Codec.h"
#include "ExifFixture.h"
#include "FormatFixture.h"
#include "HeifCraft.h"
#include "IccFixture.h"
#include "ImageSource.h"
#include "ImagingTestSupport.h"

namespace lorvane {
namespace {

using test::TBytes;
using test::TCraftCodec;
using test::TCraftFile;
using test::TCraftItem;

// Each coded picture is encoded once for the whole test program.
const test::TCodedImage *Coded(TCraftCodec codec, int width, int height, bool monochrome = false) {
  static std::map<std::tuple<TCraftCodec, int, int, bool>, std::unique_ptr<test::TCodedImage>> made;
  auto &image = made[{codec, width, height, monochrome}];
  if (!image) {
    image = std::make_unique<test::TCodedImage>();
    if (!test::EncodeImage(codec, width, height, *image, monochrome)) image->Data.clear();
  }
  return image->Data.empty() ? nullptr : image.get();
}

bool Save(const std::string &path, const TBytes &bytes) {
  test::WriteBytes(path, bytes);
  return true;
}

// A grid image 1 of rows x columns tiles (items 2 on, hidden) of one coded tile, with the
// descriptor's size and an ispe of its own.
TCraftFile Grid(const test::TCodedImage &tile, int rows, int columns, uint32_t width, uint32_t height,
                uint32_t ispeWidth, uint32_t ispeHeight) {
  TCraftFile file;
  TCraftItem grid;
  grid.Id = 1;
  grid.Type = "grid";
  grid.InIdat = true;
  grid.Data = test::GridDescriptor(rows, columns, width, height);
  grid.Properties = {test::IspeBox(ispeWidth, ispeHeight)};
  file.Items.push_back(grid);
  test::TCraftReference tiles{"dimg", 1, {}};
  for (int i = 0; i < rows * columns; ++i) {
    file.Items.push_back(
        test::CodedItem(uint32_t(2 + i), tile, uint32_t(tile.Width), uint32_t(tile.Height), true));
    tiles.To.push_back(uint32_t(2 + i));
  }
  file.References.push_back(tiles);
  return file;
}

// A single coded image as item 1.
TCraftFile Single(const test::TCodedImage &image, uint32_t ispeWidth, uint32_t ispeHeight) {
  TCraftFile file;
  file.Items.push_back(test::CodedItem(1, image, ispeWidth, ispeHeight));
  if (image.Type == "av01") {
    file.Major = "avif";
    file.Compatible = {"avif", "mif1", "miaf"};
  }
  return file;
}

// An overlay image 1 of a canvas with an ispe of its own over one coded image (item 2).
TCraftFile Overlay(const test::TCodedImage &input, uint32_t width, uint32_t height, uint32_t ispeWidth,
                   uint32_t ispeHeight) {
  TCraftFile file;
  file.Major = "avif";
  file.Compatible = {"avif", "mif1", "miaf"};
  TCraftItem overlay;
  overlay.Id = 1;
  overlay.Type = "iovl";
  overlay.InIdat = true;
  overlay.Data = test::OverlayDescriptor(width, height, {{0, 0}});
  overlay.Properties = {test::IspeBox(ispeWidth, ispeHeight)};
  file.Items.push_back(overlay);
  file.Items.push_back(test::CodedItem(2, input, uint32_t(input.Width), uint32_t(input.Height), true));
  file.References.push_back({"dimg", 1, {2}});
  return file;
}

std::vector<uint8_t> PhoneExif() {
  std::vector<uint8_t> exif = test::ExifBlock(1, false, "2024:05:01 13:45:10");
  exif.erase(exif.begin(), exif.begin() + 6);
  exif.insert(exif.begin(), {0, 0, 0, 0}); // the offset of the TIFF header
  return exif;
}

// As a phone writes a photo: 512 x 512 tiles in a grid of 4032 x 3024 with a Display P3
// profile, a thumbnail and the EXIF block.
TCraftFile PhoneLike(const test::TCodedImage &tile, const test::TCodedImage &thumbnail) {
  TCraftFile file = Grid(tile, 6, 8, 4032, 3024, 4032, 3024);
  file.Items[0].Properties.push_back(test::ColrIccBox(test::MakeRgbProfile(test::TRgbProfile::DisplayP3)));
  file.Items.push_back(test::CodedItem(100, thumbnail, 320, 256));
  file.References.push_back({"thmb", 100, {1}});
  TCraftItem exif;
  exif.Id = 101;
  exif.Type = "Exif";
  exif.Data = PhoneExif();
  file.Items.push_back(exif);
  file.References.push_back({"cdsc", 101, {1}});
  return file;
}

struct TBoundsCase {
  const char *Name;
  // Writes the file; false when this libheif lacks the encoder the case needs.
  bool (*Make)(const std::string &path);
  TRefusalKind Kind; // None: read
  const char *Words; // in the refusal's words
  int Threads = 1;
};
void PrintTo(const TBoundsCase &c, std::ostream *os) { *os << c.Name; }

constexpr uint32_t MiB = 1u << 20;

const TBoundsCase Cases[] = {
    {"GridOfOneTileWithAHugeDescriptor",
     [](const std::string &path) {
       const auto *tile = Coded(TCraftCodec::Hevc, 64, 64);
       return tile && Save(path, test::WriteCraftedHeif(Grid(*tile, 1, 1, 20000, 20000, 24, 16)));
     },
     TRefusalKind::Damaged, "grid of 20000 x 20000, image size 24 x 16"},
    {"GridWithAnHonestIspeAndAHugeDescriptor",
     [](const std::string &path) {
       const auto *tile = Coded(TCraftCodec::Hevc, 512, 512);
       return tile && Save(path, test::WriteCraftedHeif(Grid(*tile, 6, 8, 16384, 16384, 4032, 3024)));
     },
     TRefusalKind::Damaged, "grid of 16384 x 16384, image size 4032 x 3024"},
    {"GridPastThePixelCap",
     [](const std::string &path) {
       const auto *tile = Coded(TCraftCodec::Hevc, 64, 64);
       return tile && Save(path, test::WriteCraftedHeif(Grid(*tile, 1, 1, 20000, 20000, 20000, 20000)));
     },
     TRefusalKind::TooManyPixels, ""},
    {"HevcStreamLargerThanItsIspe",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 2048, 2048);
       return image && Save(path, test::WriteCraftedHeif(Single(*image, 24, 16)));
     },
     TRefusalKind::Damaged, "coded 2048 x 2048, image size 24 x 16"},
    {"Av1StreamLargerThanItsIspe",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Av1, 1024, 1024);
       return image && Save(path, test::WriteCraftedHeif(Single(*image, 24, 16)));
     },
     TRefusalKind::Damaged, "coded 1024 x 1024, image size 24 x 16"},
    {"GridTileLargerThanItsIspe",
     [](const std::string &path) {
       const auto *tile = Coded(TCraftCodec::Hevc, 1024, 1024);
       if (!tile) return false;
       TCraftFile file = Grid(*tile, 1, 1, 64, 64, 64, 64);
       file.Items[1] = test::CodedItem(2, *tile, 64, 64, true);
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::Damaged, "coded 1024 x 1024, image size 64 x 64"},
    {"OverlayWithAHugeCanvas",
     [](const std::string &path) {
       const auto *input = Coded(TCraftCodec::Av1, 64, 64);
       return input && Save(path, test::WriteCraftedHeif(Overlay(*input, 28777, 30825, 64, 64)));
     },
     TRefusalKind::Damaged, "overlay canvas of 28777 x 30825, image size 64 x 64"},
    {"OverlayPastThePixelCap",
     [](const std::string &path) {
       const auto *input = Coded(TCraftCodec::Av1, 64, 64);
       return input && Save(path, test::WriteCraftedHeif(Overlay(*input, 28777, 30825, 28777, 30825)));
     },
     TRefusalKind::TooManyPixels, ""},
    {"TwoPicturesInOneImage",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 256, 256);
       if (!image) return false;
       TCraftFile file = Single(*image, 256, 256);
       file.Items[0].Data.insert(file.Items[0].Data.end(), image->Data.begin(), image->Data.end());
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::Damaged, "2 coded pictures in one image"},
    {"ThousandsOfNalUnitsInOneImage",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 256, 256);
       if (!image) return false;
       TCraftFile file = Single(*image, 256, 256);
       for (int i = 0; i < 2000; ++i) // access unit delimiters of 3 bytes each
         file.Items[0].Data.insert(file.Items[0].Data.end(), {0, 0, 0, 3, 0x46, 0x01, 0x50});
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::Damaged, "more than 1024 NAL units in an image"},
    {"DataBeyondTheEndOfTheFile",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 256, 256);
       if (!image) return false;
       TBytes bytes = test::WriteCraftedHeif(Single(*image, 256, 256));
       bytes.resize(bytes.size() - 100);
       return Save(path, bytes);
     },
     TRefusalKind::Damaged, "beyond the end of the file"},
    {"MetaBoxOfFiveMebibytes",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 256, 256);
       if (!image) return false;
       TCraftFile file = Single(*image, 256, 256);
       TCraftItem xmp;
       xmp.Id = 2;
       xmp.Type = "mime";
       xmp.InIdat = true;
       xmp.Data.assign(5 * MiB, ' ');
       file.Items.push_back(xmp);
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::Damaged, "box 'meta' of"},
    {"ImageSequenceWithoutAStill",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 64, 64);
       if (!image) return false;
       TCraftFile file;
       file.Major = "msf1";
       file.Compatible = {"msf1", "iso8", "hevc"};
       file.Meta = false;
       file.BoxesBefore = {test::Box("moov", test::FullBox("mvhd", 0, 0, TBytes(96, 0)))};
       file.Items.push_back(test::CodedItem(1, *image, 64, 64));
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::NoStill, "an image sequence"},

    {"PhoneLikeGridWithProfileThumbnailAndExif",
     [](const std::string &path) {
       const auto *tile = Coded(TCraftCodec::Hevc, 512, 512);
       const auto *thumbnail = Coded(TCraftCodec::Hevc, 320, 256);
       return tile && thumbnail && Save(path, test::WriteCraftedHeif(PhoneLike(*tile, *thumbnail)));
     },
     TRefusalKind::None, "", 8},
    {"ScreenSizedGrid",
     [](const std::string &path) {
       const auto *tile = Coded(TCraftCodec::Hevc, 512, 512);
       return tile && Save(path, test::WriteCraftedHeif(Grid(*tile, 3, 5, 2560, 1440, 2560, 1440)));
     },
     TRefusalKind::None, "", 2},
    {"AvifWithAlpha",
     [](const std::string &path) {
       test::THeifOptions options;
       options.Kind = test::THeifKind::Avif;
       options.Alpha = true;
       TBytes bytes;
       return test::HeifBytes(test::TestPicture(640, 480, true), options, bytes) && Save(path, bytes);
     },
     TRefusalKind::None, ""},
    {"TenBitHeic",
     [](const std::string &path) {
       test::THeifOptions options;
       options.BitDepth = 10;
       TBytes bytes;
       return test::HeifBytes(test::TestPicture(1280, 960), options, bytes) && Save(path, bytes);
     },
     TRefusalKind::None, ""},
    {"TurnedMirroredAndCropped",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 1024, 768);
       if (!image) return false;
       TCraftFile file = Single(*image, 1024, 768);
       for (TBytes property : {test::ClapBox(1000, 700), test::IrotBox(1), test::ImirBox(0)})
         file.Items[0].Properties.push_back(property);
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::None, ""},
    {"FarLargerThanItsPicture",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 1280, 768);
       if (!image) return false;
       TCraftFile file = Single(*image, 1280, 768);
       // A free box of 500 MiB after the picture: a sparse file, no disk taken.
       TBytes free = {0x1F, 0x40, 0x00, 0x08, 'f', 'r', 'e', 'e'};
       file.BoxesAfter = {free};
       Save(path, test::WriteCraftedHeif(file));
       const int fd = ::open(path.c_str(), O_WRONLY);
       const bool grown = fd >= 0 && ::ftruncate(fd, ::lseek(fd, 0, SEEK_END) - 8 + (500 * MiB + 8)) == 0;
       if (fd >= 0) ::close(fd);
       return grown;
     },
     TRefusalKind::None, ""},
    {"Mif2MajorBrand",
     [](const std::string &path) {
       const auto *image = Coded(TCraftCodec::Hevc, 256, 256);
       if (!image) return false;
       TCraftFile file = Single(*image, 256, 256);
       file.Major = "mif2";
       file.Compatible = {"mif2", "mif1", "miaf", "heic"};
       return Save(path, test::WriteCraftedHeif(file));
     },
     TRefusalKind::None, ""},
};

#ifndef LORVANE_HEIF_PEAK
#error "the path of heif_peak is given at build time"
#endif

struct TPeak {
  int Kind = -1;
  uint64_t Estimate = 0;
  bool Read = false;
  std::string Words;
  long PeakKiB = 0;
};

// heif_peak on the file in a process of its own, and the peak it reports. Address sanitizer
// builds keep freed blocks in quarantine: the child runs without it.
TPeak MeasurePeak(const std::string &path, int threads) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const std::string threadText = std::to_string(threads);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
    const char *args[] = {LORVANE_HEIF_PEAK, path.c_str(), threadText.c_str(), nullptr};
    if (path.empty()) args[1] = nullptr;
    ::execv(args[0], const_cast<char *const *>(args));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char block[512];
  for (ssize_t got; (got = ::read(out[0], block, sizeof block)) > 0;)
    text.append(block, size_t(got));
  ::close(out[0]);
  int status = 0;
  TPeak peak;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return peak;
  unsigned long long estimate = 0;
  int read = 0, used = 0;
  if (std::sscanf(text.c_str(), "%d %llu %d %ld %n", &peak.Kind, &estimate, &read, &peak.PeakKiB, &used) >=
      4) {
    peak.Estimate = estimate;
    peak.Read = read != 0;
    peak.Words = text.substr(size_t(used));
    while (!peak.Words.empty() && peak.Words.back() == '\n')
      peak.Words.pop_back();
  }
  return peak;
}

// The helper's own size, measured once.
long BareKiB() {
  static const long bare = MeasurePeak("", 1).PeakKiB;
  return bare;
}

class HeifBoundsTest : public ::testing::TestWithParam<TBoundsCase> {};

TEST_P(HeifBoundsTest, IsRefusedFromItsBoxesOrReadWithinItsEstimate) {
  const TBoundsCase &c = GetParam();
  test::TTempFolder folder;
  const std::string path = folder.File("case.heic");
  if (!c.Make(path)) GTEST_SKIP() << "no encoder";
  test::KeepInHostileSet(path, std::string("heif-") + c.Name + ".heic");
  const TPeak peak = MeasurePeak(path, c.Threads);
  ASSERT_GE(peak.Kind, 0) << "heif_peak failed";
  const double grownMiB = double(peak.PeakKiB - BareKiB()) / 1024;
  EXPECT_EQ(TRefusalKind(peak.Kind), c.Kind) << peak.Words;
  EXPECT_NE(peak.Words.find(c.Words), std::string::npos) << peak.Words;
  if (c.Kind != TRefusalKind::None) {
    // Refused from the boxes: nothing of the picture's size was allocated.
    EXPECT_LT(grownMiB, 16.0);
    return;
  }
  EXPECT_TRUE(peak.Read);
  // The decode stays within what the header announced.
  EXPECT_LE(grownMiB, double(peak.Estimate) / MiB) << "estimate " << double(peak.Estimate) / MiB << " MiB";
}

INSTANTIATE_TEST_SUITE_P(Files, HeifBoundsTest, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The phone-like file's header: its size, the profile of its grid, its date taken.
TEST(HeifBounds, PhoneLikeHeaderGivesSizeProfileAndDate) {
  const auto *tile = Coded(TCraftCodec::Hevc, 512, 512);
  const auto *thumbnail = Coded(TCraftCodec::Hevc, 320, 256);
  if (!tile || !thumbnail) GTEST_SKIP() << "no HEVC encoder";
  const TBytes bytes = test::WriteCraftedHeif(PhoneLike(*tile, *thumbnail));
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(bytes.data(), bytes.size()), header));
  EXPECT_EQ(header.Width, 4032);
  EXPECT_EQ(header.Height, 3024);
  EXPECT_EQ(header.IccProfile, test::MakeRgbProfile(test::TRgbProfile::DisplayP3));
  EXPECT_EQ(header.DateTaken, "2024:05:01 13:45:10");
}

// A grid without a colour description of its own has its first tile's, as libheif gives it.
TEST(HeifBounds, GridWithoutAProfileTakesItsFirstTilesOne) {
  const auto *tile = Coded(TCraftCodec::Hevc, 64, 64);
  if (!tile) GTEST_SKIP() << "no HEVC encoder";
  TCraftFile file = Grid(*tile, 1, 2, 128, 64, 128, 64);
  const TBytes profile = test::MakeRgbProfile(test::TRgbProfile::AdobeRgb);
  file.Items[1].Properties.push_back(test::ColrIccBox(profile));
  const TBytes bytes = test::WriteCraftedHeif(file);
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::Memory(bytes.data(), bytes.size()), header));
  EXPECT_EQ(header.IccProfile, profile);
}

// The same bytes read from memory as from a file, through the same bounded reader.
TEST(HeifBounds, MemoryInputIsBoundedAsFilesAre) {
  const auto *tile = Coded(TCraftCodec::Hevc, 64, 64);
  if (!tile) GTEST_SKIP() << "no HEVC encoder";
  const TBytes bytes = test::WriteCraftedHeif(Grid(*tile, 1, 1, 20000, 20000, 24, 16));
  TReadRefusal refusal;
  EXPECT_FALSE(OpenImageSource(TImageInput::Memory(bytes.data(), bytes.size()), &refusal));
  EXPECT_EQ(refusal.Kind, TRefusalKind::Damaged);
}

struct TBrandCase {
  const char *Name;
  const char *Major;
  std::vector<const char *> Compatible;
  const char *Codec; // null: not a picture
};
void PrintTo(const TBrandCase &c, std::ostream *os) { *os << c.Name; }

class HeifBrandTest : public ::testing::TestWithParam<TBrandCase> {};

// The sniff sees 32 bytes: the file type box's major brand and its first four compatible ones.
TEST_P(HeifBrandTest, SniffsTheEntryFromTheBrands) {
  const TBrandCase &c = GetParam();
  TBytes ftyp;
  for (const char *brand : {c.Major, "\0\0\0\0"})
    ftyp.insert(ftyp.end(), brand, brand + 4);
  for (const char *brand : c.Compatible)
    ftyp.insert(ftyp.end(), brand, brand + 4);
  const TBytes box = test::Box("ftyp", ftyp);
  const TCodec *codec = SniffCodec(box.data(), std::min(box.size(), SniffBytes));
  if (!c.Codec) {
    EXPECT_EQ(codec, nullptr);
    return;
  }
  ASSERT_NE(codec, nullptr);
  EXPECT_STREQ(codec->Name, c.Codec);
}

INSTANTIATE_TEST_SUITE_P(
    Brands, HeifBrandTest,
    ::testing::Values(TBrandCase{"HeicMajor", "heic", {"mif1", "heic"}, "heif"},
                      TBrandCase{"HeixMajor", "heix", {"mif1", "heix"}, "heif"},
                      TBrandCase{"Mif2WithHeic", "mif2", {"mif2", "mif1", "miaf", "heic"}, "heif"},
                      TBrandCase{"Mif1Alone", "mif1", {"mif1"}, "heif"},
                      TBrandCase{"Msf1WithHevc", "msf1", {"msf1", "hevc"}, "heif"},
                      TBrandCase{"AvifMajor", "avif", {"mif1", "miaf"}, "avif"},
                      TBrandCase{"AvisMajor", "avis", {"msf1", "avis"}, "avif"},
                      TBrandCase{"Mif2WithAvif", "mif2", {"mif2", "mif1", "avif"}, "avif"},
                      TBrandCase{"HeicMajorWithAvif", "heic", {"mif1", "avif"}, "heif"},
                      TBrandCase{"Mp4Video", "isom", {"isom", "mp41"}, nullptr},
                      TBrandCase{"QuickTimeMovie", "qt  ", {"qt  "}, nullptr}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
