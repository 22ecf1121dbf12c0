// Whole runs for each format of the gallery's images: the thumbnails and their 2x are of their
// format, the display images JPEG, all carry their source's profile, and the page names them;
// the table page's images stay JPEG; a run refuses a format it cannot write; a change of format
// leaves no images of the former one.
#include "RunHost.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "IccFixture.h"
#include "ImageFormat.h"
#include "ImageSource.h"
#include "JpegEncoder.h"
#include "RunFixture.h"
#include "TestSupport.h"
#include "UpdateState.h"

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;

struct TFormatCase {
  const char *Name;
  TGalleryImageFormat Setting;
  TImageFormat Format;
  const char *Extension; // added to every source's name for its thumbnail and 2x
};

void PrintTo(const TFormatCase &c, std::ostream *os) { *os << c.Name; }

Bytes FileBytes(const std::string &path) {
  const std::string bytes = test::ReadBytes(path);
  return Bytes(bytes.begin(), bytes.end());
}

bool Starts(const Bytes &file, size_t at, const char *text) {
  return file.size() >= at + std::strlen(text) && std::memcmp(file.data() + at, text, std::strlen(text)) == 0;
}

// What a browser sniffs the file as.
bool IsOfFormat(const Bytes &file, TImageFormat format) {
  switch (format) {
  case TImageFormat::Jpeg:
    return file.size() > 2 && file[0] == 0xFF && file[1] == 0xD8;
  case TImageFormat::Webp:
    return Starts(file, 0, "RIFF") && Starts(file, 8, "WEBP");
  case TImageFormat::Avif:
    return Starts(file, 4, "ftypavif");
  }
  return false;
}

Bytes ProfileOf(const Bytes &file) {
  TImageHeader header;
  EXPECT_TRUE(ReadImageHeader(TImageInput::Memory(file.data(), file.size()), header));
  return header.IccProfile;
}

class ImageFormatRunTest : public ::testing::TestWithParam<TFormatCase> {
protected:
  void SetUp() override {
    if (!CanEncodeImages(GetParam().Format)) GTEST_SKIP() << "libheif has no AV1 encoder here";
    F.Settings.PageStyle = psGallery;
    F.Settings.GalleryImageFormat = GetParam().Setting;
    test::WriteBytes(F.Source / "p3.jpg",
                     std::string(reinterpret_cast<const char *>(Profiled.data()), Profiled.size()));
    F.Entries.push_back({"p3.jpg", true});
  }
  const Bytes P3 = test::MakeRgbProfile(test::TRgbProfile::DisplayP3);
  const Bytes Profiled = test::WithIcc(EncodeJpeg(test::Gradient(), 90), P3, 1);
  test::TRunFixture F;
};

TEST_P(ImageFormatRunTest, GalleryImagesAreOfTheFormatWithTheProfileAndThePageNamesThem) {
  const TFormatCase &c = GetParam();
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    F.Jobs = jobs;
    ASSERT_EQ(F.RunError(), "(no error)");
    const std::string page = F.Page();
    for (const char *source : {"a.jpg", "b.jpg", "c.jpg", "p3.jpg"}) {
      const std::string name = std::string(source) + c.Extension;
      for (const char *folder : {"thumbnail/", "thumbnail/2x/", "thumbnail/display/"}) {
        // The display image is a JPEG of the source's name, whatever the thumbnails are.
        const bool display = std::strcmp(folder, "thumbnail/display/") == 0;
        const std::string made = display ? source : name, other = display ? name : source;
        SCOPED_TRACE(folder + made);
        const Bytes file = FileBytes(F.Out / (folder + made));
        EXPECT_TRUE(IsOfFormat(file, display ? TImageFormat::Jpeg : c.Format));
        EXPECT_TRUE(ProfileOf(file) == (std::string(source) == "p3.jpg" ? P3 : Bytes()));
        // No image of the other name is made.
        if (*c.Extension) EXPECT_FALSE(std::filesystem::exists(F.Out / (folder + other)));
      }
      const std::string display = "href=display/" + std::string(source);
      const size_t at = page.find(display);
      EXPECT_TRUE(at != std::string::npos && page.compare(at + display.size(), 1, ".") != 0) << name;
      EXPECT_NE(page.find("src=" + name), std::string::npos) << name;
      EXPECT_NE(page.find("2x/" + name + " "), std::string::npos) << name;
    }
  }
}

TEST_P(ImageFormatRunTest, TablePageImagesStayJpegByteForByte) {
  F.Settings.PageStyle = psTable;
  ASSERT_EQ(F.RunError(), "(no error)");
  test::TRunFixture jpeg;
  jpeg.Settings.GalleryImageFormat = gfJpeg;
  test::WriteBytes(jpeg.Source / "p3.jpg", test::ReadBytes(F.Source / "p3.jpg"));
  jpeg.Entries = F.Entries;
  ASSERT_EQ(jpeg.RunError(), "(no error)");
  for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "p3.jpg"}) {
    const std::string path = std::string("thumbnail/") + name;
    EXPECT_TRUE(IsOfFormat(FileBytes(F.Out / path), TImageFormat::Jpeg)) << name;
    EXPECT_EQ(test::ReadBytes(F.Out / path), test::ReadBytes(jpeg.Out / path)) << name;
  }
  EXPECT_EQ(F.Page(), test::ReadBytes(jpeg.Out / "thumbnail.htm"));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatRunTest,
                         ::testing::Values(TFormatCase{"Webp", gfWebp, TImageFormat::Webp, ".webp"},
                                           TFormatCase{"Jpeg", gfJpeg, TImageFormat::Jpeg, ""},
                                           TFormatCase{"Avif", gfAvif, TImageFormat::Avif, ".avif"}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(ImageFormatRun, WithoutAnAv1EncoderAnAvifGalleryIsRefusedBeforeAnythingIsWritten) {
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Settings.GalleryImageFormat = gfAvif;
  PretendNoAvifEncoder(true);
  const std::string error = f.RunError();
  // The table page's images are JPEG: the setting does not stop it.
  f.Settings.PageStyle = psTable;
  test::TTempFolder tableOut;
  std::string tableError = "(no error)";
  try {
    RunGeneration(f.Entries, f.Source.Path(), tableOut.Path(), f.Settings, f.Host, 1);
  } catch (const std::exception &e) {
    tableError = e.what();
  }
  PretendNoAvifEncoder(false);
  EXPECT_NE(error.find("AV1"), std::string::npos) << error;
  EXPECT_NE(error.find("[Gallery] ImageFormat"), std::string::npos) << error;
  EXPECT_TRUE(test::ListTree(f.Out.Path()).empty());
  EXPECT_EQ(tableError, "(no error)");
}

// A run after the format changed, full or update, makes every image again and removes the
// former format's thumbnails and 2x it recorded; one changed since is not the run's any more
// and stays. The display images are JPEG in both and stay where they are.
TEST(ImageFormatRun, AChangedFormatLeavesNoImagesOfTheFormerOne) {
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "update" : "full run");
    test::TRunFixture f;
    f.Settings.PageStyle = psGallery;
    f.Settings.GalleryImageFormat = gfWebp;
    ASSERT_EQ(f.RunError(), "(no error)");
    EXPECT_TRUE(IsOfFormat(FileBytes(f.Out / "thumbnail/display/c.jpg"), TImageFormat::Jpeg));
    test::WriteBytes(f.Out / "thumbnail/2x/c.jpg.webp", "edited by hand");
    f.Settings.GalleryImageFormat = gfJpeg;
    const TRunSummary summary =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, update);
    EXPECT_EQ(summary.Made, 3);
    std::set<std::string> webp;
    for (const std::string &path : test::ListTree(f.Out.Path()))
      if (path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0) webp.insert(path);
    EXPECT_EQ(webp, (std::set<std::string>{"thumbnail/2x/c.jpg.webp"}));
    for (const char *name : {"thumbnail/a.jpg", "thumbnail/2x/b.jpg", "thumbnail/display/c.jpg"})
      EXPECT_TRUE(IsOfFormat(FileBytes(f.Out / name), TImageFormat::Jpeg)) << name;
    // And back: the JPEG thumbnails and 2x go, as recorded; the display images stay.
    f.Settings.GalleryImageFormat = gfWebp;
    ASSERT_EQ(f.RunError(), "(no error)");
    EXPECT_FALSE(std::filesystem::exists(f.Out / "thumbnail/a.jpg"));
    EXPECT_FALSE(std::filesystem::exists(f.Out / "thumbnail/2x/b.jpg"));
    EXPECT_TRUE(IsOfFormat(FileBytes(f.Out / "thumbnail/display/c.jpg"), TImageFormat::Jpeg));
    EXPECT_TRUE(std::filesystem::exists(f.Out / "thumbnail/2x/c.jpg.webp"));
  }
}

} // namespace
} // namespace lorvane
