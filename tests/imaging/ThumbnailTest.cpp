/*
 * Writes JPEG files into a temporary folder and runs the thumbnail maker and saver on them. The
 * main check compares MakeThumbnail, which works on a stream of rows, with Reference, which
 * decodes the whole picture, scales it and then sharpens it; the two must agree bit for bit. Other
 * tests pin the reported size and status text, the result for unreadable files, and how
 * SaveThumbnail replaces or leaves alone what is on disk. The last test repeats the comparison on
 * a corpus of photographs and is skipped when there is none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Convolve.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "Stretch.h"
#include "Thumbnail.h"

namespace lorvane {

// Readable, stable test names: the options in the parameter tuples.
void PrintTo(const TThumbnailOptions &o, std::ostream *os) {
  *os << o.BoxWidth << "x" << o.BoxHeight << (!o.SharpenOn ? "" : o.SharpenStrong ? " strong" : " weak");
}

namespace {

using test::PhotoLike;

// What the thumbnail maker must equal: decode everything, StretchBitmap, sharpen.
TBitmap24 Reference(const std::string &file, const TThumbnailOptions &options) {
  TBitmap24 bitmap;
  // A failed decode gives an empty bitmap, so callers must first check that the maker succeeded;
  // otherwise two failures would compare as equal.
  if (!DecodeJpegBitmap(TImageInput::File(file), bitmap)) return {};
  const TSize size = FitIntoBox(bitmap.Width(), bitmap.Height(), options.BoxWidth, options.BoxHeight);
  StretchBitmap(&bitmap, size.Width, size.Height);
  // Sharpening comes after scaling because it works on the thumbnail's own pixels; sharpening the
  // full picture first would give other bytes.
  if (options.SharpenOn) bitmap = SharpenBitmap(std::move(bitmap), options.SharpenStrong);
  return bitmap;
}

// Base of the tests that need files on disk. GoogleTest builds a new fixture object for each test,
// so a folder object isn't carried from one test to the next.
class MakeThumbnailTest : public ::testing::Test {
protected:
  // Writes a generated picture as a JPEG and returns its full path. The seed comes from the sizes,
  // so the same call gives the same picture in any run.
  std::string Photo(const std::string &name, int width, int height) {
    const std::string path = Folder.File(name);
    test::WriteBytes(path, EncodeJpeg(PhotoLike(width, height, uint32_t(width + height)), 92));
    return path;
  }

  test::TTempFolder Folder;
};

TEST_F(MakeThumbnailTest, FitsScalesAndDescribesThePicture) {
  const std::string path = Photo("photo.jpg", 1024, 768);
  // Empty braces take the default options, which the sizes below show to fit the picture into
  // 150x150.
  const TThumbnailResult result = MakeThumbnail(path, {});
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.FileName, path);
  EXPECT_EQ(result.ImageWidth, 1024);
  EXPECT_EQ(result.ImageHeight, 768);
  // C3 97 is the multiplication sign in UTF-8. The literal is split after it because a hex escape
  // takes in all hex digits that follow, and the 768 would become part of it.
  EXPECT_EQ(result.StatusText, " 1024\xC3\x97"
                               "768 Pixels");
  EXPECT_EQ(result.Thumb.Width(), 150);
  // 768 * 150 / 1024 is 112.5, and the expected height is 112: the half is not rounded up.
  EXPECT_EQ(result.Thumb.Height(), 112);
}

TEST_F(MakeThumbnailTest, StatusTextOfASmallPicture) {
  EXPECT_EQ(MakeThumbnail(Photo("small.jpg", 640, 480), {}).StatusText, " 640\xC3\x97"
                                                                        "480 Pixels");
}

// The streamed maker against the whole-bitmap reference, for every choice that changes it.
class MakeThumbnailEqualsReference
    : public MakeThumbnailTest,
      public ::testing::WithParamInterface<std::tuple<int, int, TThumbnailOptions>> {};

// The options reach both sides unchanged, so a difference comes from streaming, scaling or
// sharpening and not from the input file, which both decode from the same path.
TEST_P(MakeThumbnailEqualsReference, BitForBit) {
  const auto &[width, height, options] = GetParam();
  const std::string path = Photo("p.jpg", width, height);
  const TThumbnailResult result = MakeThumbnail(path, options);
  // Must come before the comparison, since a failed maker and a failed Reference would both hold
  // an empty bitmap.
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Thumb, Reference(path, options));
}

// Some sizes worked out: 600x300 becomes 150x75, a factor of exactly 4, so the spans end on row
// edges. 151x151 becomes 150x150, where nearly all spans straddle two rows. 20x3000 becomes 1x150,
// and 1x300 keeps its width of 1 while the height is halved.
INSTANTIATE_TEST_SUITE_P(
    Choices, MakeThumbnailEqualsReference,
    ::testing::Values(std::tuple{800, 533, TThumbnailOptions{150, 150, false, false, true}},
                      std::tuple{533, 800, TThumbnailOptions{150, 150, true, false, true}},
                      std::tuple{1280, 960, TThumbnailOptions{200, 100, true, true, true}},
                      std::tuple{100, 50, TThumbnailOptions{150, 150, false, false, true}},
                      std::tuple{150, 300, TThumbnailOptions{150, 150, true, false, true}},
                      std::tuple{1000, 3, TThumbnailOptions{150, 150, false, false, true}},
                      // Heights reduced by one row, by exact factors
                      // (boundaries on row edges), to one row of many,
                      // and with the width already right.
                      std::tuple{151, 151, TThumbnailOptions{150, 150, false, false, true}},
                      std::tuple{600, 300, TThumbnailOptions{150, 150, true, false, true}},
                      std::tuple{2000, 12, TThumbnailOptions{150, 150, false, false, true}},
                      std::tuple{20, 3000, TThumbnailOptions{150, 150, false, false, true}},
                      std::tuple{1, 300, TThumbnailOptions{150, 150, false, false, true}},
                      std::tuple{700, 997, TThumbnailOptions{150, 13, true, true, true}}));

TEST_F(MakeThumbnailTest, SharpeningChangesTheThumbnail) {
  const std::string path = Photo("s.jpg", 400, 300);
  const TBitmap24 plain = MakeThumbnail(path, {150, 150, false, false}).Thumb;
  const TBitmap24 weak = MakeThumbnail(path, {150, 150, true, false}).Thumb;
  const TBitmap24 strong = MakeThumbnail(path, {150, 150, true, true}).Thumb;
  // The two inequalities are needed beside the equalities below: if sharpening did nothing, or
  // ignored its strength, those alone would still pass.
  EXPECT_NE(plain, weak);
  EXPECT_NE(weak, strong);
  EXPECT_EQ(weak, SharpenBitmap(plain, false));
  EXPECT_EQ(strong, SharpenBitmap(plain, true));
}

// 3 * 150 / 1000 is 0.45 of a row, which would round to none; the height is held at one.
TEST_F(MakeThumbnailTest, AVeryElongatedPictureGivesARowOfOne) {
  const TThumbnailResult result = MakeThumbnail(Photo("line.jpg", 1000, 3), {});
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Thumb.Width(), 150);
  EXPECT_EQ(result.Thumb.Height(), 1);
}

TEST_F(MakeThumbnailTest, GreyscaleAndCmykFilesMakeThumbnails) {
  test::WriteBytes(Folder.File("grey.jpg"), test::EncodeGreyJpeg(300, 200, 90));
  // Stored values run the other way round from ink: 0 is full cyan and 255 is no ink, as the check
  // for missing red below relies on.
  const uint8_t cyan[4] = {0, 255, 255, 255};
  test::WriteBytes(Folder.File("cmyk.jpg"), test::EncodeCmykJpeg(200, 300, cyan, true, false));
  const TThumbnailResult grey = MakeThumbnail(Folder.File("grey.jpg"), {});
  ASSERT_TRUE(grey.Ok);
  EXPECT_EQ(grey.Thumb.Height(), 100);
  const TThumbnailResult cmyk = MakeThumbnail(Folder.File("cmyk.jpg"), {});
  ASSERT_TRUE(cmyk.Ok);
  EXPECT_EQ(cmyk.Thumb.Width(), 100);
  // Byte 2 of a pixel is red. The point is the centre of the 100x150 thumbnail, and the margin of
  // 3 leaves room for JPEG's rounding.
  EXPECT_LE(cmyk.Thumb.Pixel(50, 75)[2], 3); // no red in cyan
}

struct TBadFile {
  const char *Name;
  // Builds the file's content from a valid JPEG. Null means that no file is written, which is the
  // case of a missing file; the other cases use lambdas without captures, since those convert to a
  // plain function pointer.
  std::vector<uint8_t> (*Bytes)(const std::vector<uint8_t> &good);
};
// The case's name in test names and failure messages.
void PrintTo(const TBadFile &c, std::ostream *os) { *os << c.Name; }

// Takes the temporary folder from MakeThumbnailTest and the kind of damage from the parameter.
class MakeThumbnailFailure : public MakeThumbnailTest, public ::testing::WithParamInterface<TBadFile> {};

TEST_P(MakeThumbnailFailure, GivesFalseAndNamesTheFile) {
  const std::vector<uint8_t> good = EncodeJpeg(PhotoLike(120, 90, 13), 90);
  const std::string path = Folder.File("bad.jpg");
  if (GetParam().Bytes) test::WriteBytes(path, GetParam().Bytes(good));
  const TThumbnailResult result = MakeThumbnail(path, {});
  EXPECT_FALSE(result.Ok);
  // The name is filled in on failure too, so a caller can tell which file a failed result belongs
  // to.
  EXPECT_EQ(result.FileName, path);
  EXPECT_TRUE(result.Thumb.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, MakeThumbnailFailure,
    ::testing::Values(TBadFile{"Missing", nullptr},
                      TBadFile{"Empty", [](const std::vector<uint8_t> &) { return std::vector<uint8_t>(); }},
                      TBadFile{"Text",
                               [](const std::vector<uint8_t> &) {
                                 const std::string text = "<html></html>";
                                 return std::vector<uint8_t>(text.begin(), text.end());
                               }},
                      TBadFile{"Truncated",
                               [](const std::vector<uint8_t> &good) {
                                 // Keeps the first third, so the file starts as a proper JPEG and
                                 // the failure comes while reading on, not at the signature.
                                 return std::vector<uint8_t>(good.begin(),
                                                             good.begin() + long(good.size() / 3));
                               }},
                      TBadFile{"Bomb",
                               [](const std::vector<uint8_t> &good) {
                                 std::vector<uint8_t> bomb = good;
                                 // Finds the baseline frame header, FF C0. After the marker come
                                 // two length bytes and one precision byte, so the height is at i
                                 // + 5 and i + 6 and the width at i + 7 and i + 8; the loop bound
                                 // keeps i + 8 inside the file.
                                 for (size_t i = 0; i + 8 < bomb.size(); ++i)
                                   if (bomb[i] == 0xFF && bomb[i + 1] == 0xC0) {
                                     // Both sides become 65000, or 4225000000 pixels: more than a
                                     // signed 32-bit count holds, and over 12 GB at three bytes a
                                     // pixel. The compressed data is still that of a 120x90
                                     // picture.
                                     bomb[i + 5] = bomb[i + 7] = 0xFD; // 65000 = 0xFDE8
                                     bomb[i + 6] = bomb[i + 8] = 0xE8;
                                     break;
                                   }
                                 return bomb;
                               }}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(SaveThumbnail, WritesTheBitmapAtTheChosenQuality) {
  test::TTempFolder folder;
  const TBitmap24 thumb = PhotoLike(150, 112, 14);
  // The first pair has the choice switched off with a value of 40, which must then be ignored in
  // favour of 90; the others show that the value counts once it is switched on.
  for (auto [qualityOn, value] : {std::pair{false, 40}, std::pair{true, 40}, std::pair{true, 85}}) {
    const int quality = ThumbnailQuality(qualityOn, value);
    const std::string path = folder.File("t.jpg");
    SaveThumbnail(thumb, path, quality);
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    // The quantization table is what a JPEG quality turns into, so comparing it with libjpeg's
    // table for that quality checks the setting without judging pixels.
    EXPECT_EQ(test::LuminanceTable(bytes), test::LibjpegLuminanceTable(qualityOn ? value : 90));
    TBitmap24 decoded;
    ASSERT_TRUE(DecodeJpegBitmap(TImageInput::Memory(bytes.data(), bytes.size()), decoded));
    EXPECT_EQ(decoded.Width(), 150);
    EXPECT_EQ(decoded.Height(), 112);
  }
}

TEST(SaveThumbnail, RoundTripThroughMakeThumbnail) {
  test::TTempFolder folder;
  test::WriteBytes(folder.File("source.jpg"), EncodeJpeg(PhotoLike(900, 600, 15), 92));
  const TThumbnailResult made = MakeThumbnail(folder.File("source.jpg"), {});
  ASSERT_TRUE(made.Ok);
  // SaveThumbnail writes nothing into a folder that isn't there, so the folder has to be made
  // first.
  std::filesystem::create_directory(folder.Path() / "thumb");
  const std::string path = (folder.Path() / "thumb" / "source.jpg").string();
  SaveThumbnail(made.Thumb, path, 90);
  const TThumbnailResult again = MakeThumbnail(path, {150, 150, false, false});
  ASSERT_TRUE(again.Ok);
  // 900x600 fits the box as 150x100, and reading the saved thumbnail back must report that as the
  // size of the picture.
  EXPECT_EQ(again.ImageWidth, 150);
  EXPECT_EQ(again.ImageHeight, 100);
}

TEST(SaveThumbnail, ReplacesAnExistingFileAndLeavesNoTemporary) {
  test::TTempFolder folder;
  const std::string path = folder.File("t.jpg");
  // Much longer than the new file, so bytes left over from the old content would show in the size
  // check below.
  test::WriteBytes(path, std::vector<uint8_t>(100000, 'x'));
  SaveThumbnail(PhotoLike(20, 10, 16), path, 90);
  const std::vector<uint8_t> bytes = test::ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  // FF D8 is the marker that starts a JPEG.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_LT(bytes.size(), 100000u);
  // A default-made directory_iterator is the end, so this counts the folder's entries: the saved
  // file and nothing beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(SaveThumbnail, FailuresAreSilentAndWriteNothing) {
  test::TTempFolder folder;
  const std::string missingFolder = (folder.Path() / "absent" / "t.jpg").string();
  // The call must come back without throwing, as an exception would fail the test.
  SaveThumbnail(PhotoLike(20, 10, 17), missingFolder, 90);
  EXPECT_FALSE(std::filesystem::exists(missingFolder));

  // An empty bitmap encodes to nothing: the file already there stays as it was.
  const std::string existing = folder.File("keep.jpg");
  test::WriteBytes(existing, {1, 2, 3});
  SaveThumbnail(TBitmap24(), existing, 90);
  EXPECT_EQ(test::ReadBytes(existing), (std::vector<uint8_t>{1, 2, 3}));
  // One entry is left, the kept file: neither attempt left a temporary file, and the absent folder
  // was not created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// Real photographs nobody on the team made: the streamed maker equals the reference.
TEST(CorpusThumbnails, EqualTheWholeBitmapReference) {
  const std::vector<std::filesystem::path> files = test::CorpusFiles();
  // Without the corpus the test is reported as skipped, not as passed or failed.
  if (files.empty()) GTEST_SKIP() << "no corpus: run bench/fetch-corpus.sh";
  for (const std::filesystem::path &file : files) {
    int width = 0, height = 0;
    // The size is needed before the boxes can be built, since two of them are derived from it, and
    // it also checks the size the maker reports.
    ASSERT_TRUE(ReadJpegSize(TImageInput::File(file.string()), width, height));
    // Besides the usual boxes: the height reduced by one row, by a factor of 8, to one row.
    for (const TThumbnailOptions &options :
         {TThumbnailOptions{150, 150, false, false, true}, TThumbnailOptions{200, 120, true, true, true},
          TThumbnailOptions{width, height - 1, false, false, true},
          TThumbnailOptions{width / 8, height / 8, false, false, true},
          TThumbnailOptions{4000, 1, false, false, true}}) {
      const TThumbnailResult result = MakeThumbnail(file.string(), options);
      // Stops at the first file that fails, before two empty bitmaps could be compared as equal.
      ASSERT_TRUE(result.Ok) << file;
      EXPECT_EQ(result.ImageWidth, width);
      EXPECT_EQ(result.ImageHeight, height);
      EXPECT_EQ(result.Thumb, Reference(file.string(), options))
          << file << " in " << options.BoxWidth << " x " << options.BoxHeight;
    }
  }
}

} // namespace
} // namespace lorvane
