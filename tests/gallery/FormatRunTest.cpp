// Whole runs over photos of every format of the codec table, in both page styles: each
// thumbnail (and the gallery's display image) compared with the one made from the same
// picture saved as a JPEG; orientation, colour profile and transparency as the format says.
#include "RunHost.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "ExifFixture.h"
#include "FormatFixture.h"
#include "IccFixture.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"
#include "JpegEncoder.h"
#include "RunFixture.h"

namespace lorvane {
namespace {

enum class TFormat {
  PngRgb,
  PngRgba,
  PngGrey,
  PngPalette,
  Png16,
  PngInterlaced,
  WebpLossy,
  WebpLossless,
  Heic,
  Heic10,
  Avif
};

struct TFormatCase {
  const char *Name;
  TFormat Format;
  const char *Extension;
  int Orientation; // EXIF (PNG, WebP) or irot/imir (HEIF)
  bool Alpha;      // composed over the page's background
  bool Profile;    // an RGB profile the outputs carry
  double MinPsnr;  // against the JPEG source's thumbnail
};

void PrintTo(const TFormatCase &c, std::ostream *os) { *os << c.Name; }

constexpr uint32_t Matte = 0x3060A0; // the page's background, 0xRRGGBB

// The file of the format, or empty when this machine's libheif cannot write it.
std::vector<uint8_t> Encode(const TFormatCase &c, const test::TRgbaPicture &seen,
                            const std::vector<uint8_t> &icc) {
  const bool heif = c.Format == TFormat::Heic || c.Format == TFormat::Heic10 || c.Format == TFormat::Avif;
  // PNG and WebP are stored turned, with the EXIF tag that turns them back.
  const test::TRgbaPicture stored = heif ? seen : test::StoredFor(seen, c.Orientation);
  std::vector<uint8_t> exif = test::ExifBlock(c.Orientation, false, "2021:07:04 10:11:12");
  exif.erase(exif.begin(), exif.begin() + 6); // the bare TIFF structure
  switch (c.Format) {
  case TFormat::PngRgb:
    return test::PngBytes(stored, test::TPngKind::Rgb, icc, exif);
  case TFormat::PngRgba:
    return test::PngBytes(stored, test::TPngKind::Rgba, icc, exif);
  case TFormat::PngGrey:
    return test::PngBytes(stored, test::TPngKind::Grey, icc, exif);
  case TFormat::PngPalette:
    return test::PngBytes(stored, test::TPngKind::Palette, icc, exif);
  case TFormat::Png16:
    return test::PngBytes(stored, test::TPngKind::Rgb16, icc, exif);
  case TFormat::PngInterlaced:
    return test::PngBytes(stored, test::TPngKind::Interlaced, icc, exif);
  case TFormat::WebpLossy:
    return test::WebpBytes(stored, false, icc, exif);
  case TFormat::WebpLossless:
    return test::WebpBytes(stored, true, icc, exif);
  default:
    break;
  }
  test::THeifOptions options;
  options.Kind = c.Format == TFormat::Avif ? test::THeifKind::Avif : test::THeifKind::Heic;
  options.BitDepth = c.Format == TFormat::Heic10 ? 10 : 8;
  options.Orientation = c.Orientation;
  options.Alpha = c.Alpha;
  options.IccProfile = icc;
  // An EXIF orientation in a HEIF file only describes the transformations: never applied again.
  options.Tiff = exif;
  std::vector<uint8_t> bytes;
  return test::HeifBytes(seen, options, bytes) ? bytes : std::vector<uint8_t>();
}

TBitmap24 Decoded(const std::string &path) {
  TBitmap24 bitmap;
  EXPECT_TRUE(DecodeImageBitmap(TImageInput::File(path), bitmap)) << path;
  return bitmap;
}

class FormatRunTest : public ::testing::TestWithParam<std::tuple<TFormatCase, TPageStyle>> {};

// The value of an attribute match: quoted (group 2) or bare (group 3).
std::string Value(const std::smatch &m) { return m[2].matched ? m[2].str() : m[3].str(); }

// Every file the page refers to (links, images, the viewer's originals), relative to it: each
// address resolved against the page's base, when it has one.
std::set<std::string> Referenced(std::string page) {
  static const std::regex attribute(
      R"re(\s(HREF|SRC|href|src|data-original|data-originals|srcset)=(?:"([^"]*)"|([^\s>"]+)))re");
  static const std::regex baseTag(R"re(<base href="([^"]*)">)re");
  std::smatch found;
  std::string base;
  // The markup's addresses: the script's text is no markup.
  for (size_t at = page.find("<script>"); at != std::string::npos; at = page.find("<script>", at))
    page.erase(at, page.find("</script>", at) - at);
  if (std::regex_search(page, found, baseTag)) {
    base = found[1].str();
    page.erase(size_t(found.position(0)), size_t(found.length(0)));
  }
  const auto resolve = [&base](const std::string &url) {
    return std::filesystem::path(base + url).lexically_normal().generic_string();
  };
  std::set<std::string> files;
  std::string originals;
  bool hasOriginals = false;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), attribute); it != std::sregex_iterator();
       ++it) {
    const std::string value = Value(*it);
    if ((*it)[1] == "data-originals") {
      originals = value;
      hasOriginals = true;
      continue;
    }
    // A fragment, or a file in the address itself (the page's empty icon), names no file.
    if (value.empty() || value[0] == '#' || value.rfind("data:", 0) == 0) continue;
    for (size_t at = 0; at < value.size();) { // a srcset lists "url 1x, url 2x"
      const size_t end = value.find(", ", at);
      const std::string item = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // The file an address names, without its fragment (the page's own place).
      const std::string address = item.substr(0, item.find(' '));
      files.insert(resolve(address.substr(0, address.find('#'))));
      at = end == std::string::npos ? value.size() : end + 2;
    }
  }
  // The gallery names an original by the list's folder of originals and the display image's
  // name, unless the photo's link says otherwise.
  static const std::regex photo(
      R"re(<a (?:(?:id|class|style)=\S+ )*(href)=(?:"([^"]*)"|([^\s>"]+))( data-original=)?)re");
  if (hasOriginals)
    for (auto it = std::sregex_iterator(page.begin(), page.end(), photo); it != std::sregex_iterator(); ++it)
      if (!(*it)[4].matched) {
        const std::string href = Value(*it);
        files.insert(resolve(originals + href.substr(href.rfind('/') + 1)));
      }
  return files;
}

TEST_P(FormatRunTest, ThumbnailsMatchTheSamePictureAsJpeg) {
  const auto &[c, style] = GetParam();
  const bool grey = c.Format == TFormat::PngGrey;
  const test::TRgbaPicture seen =
      test::TestPicture(c.Orientation >= 5 ? 90 : 120, c.Orientation >= 5 ? 120 : 90, c.Alpha, grey);
  const std::vector<uint8_t> icc =
      c.Profile ? test::MakeRgbProfile(test::TRgbProfile::DisplayP3) : std::vector<uint8_t>();
  const std::vector<uint8_t> bytes = Encode(c, seen, icc);
  if (bytes.empty()) GTEST_SKIP() << "no encoder for " << c.Name;

  test::TRunFixture f;
  f.Settings.PageStyle = style;
  f.Settings.DisplaySizeX = f.Settings.DisplaySizeY = 100;
  f.Settings.BackColor = {int32_t((Matte & 0xFF) << 16 | (Matte & 0xFF00) | Matte >> 16), "#3060A0"};
  const std::string name = std::string("photo.") + c.Extension;
  test::WriteBytes(f.Source / name, std::string(bytes.begin(), bytes.end()));
  const test::TRgbaPicture shown = c.Format == TFormat::PngPalette ? test::InPalette(seen) : seen;
  const std::vector<uint8_t> jpeg = EncodeJpeg(test::OverMatte(shown, Matte), 98);
  test::WriteBytes(f.Source / "ref.jpg", std::string(jpeg.begin(), jpeg.end()));
  f.Entries = {{name, true}, {"ref.jpg", true}};
  const TRunSummary summary = f.Run();
  ASSERT_EQ(summary.Made, 2);

  // Every image made from another format is a JPEG named after the whole source name.
  std::vector<std::string> folders{"thumbnail/"};
  if (style == psGallery) folders = {"thumbnail/", "thumbnail/2x/", "thumbnail/display/"};
  for (const std::string &folder : folders) {
    const std::string made = f.Out / (folder + name + ".jpg");
    const TBitmap24 image = Decoded(made), reference = Decoded(f.Out / (folder + "ref.jpg"));
    EXPECT_GE(test::Psnr(image, reference), c.MinPsnr) << folder;
    TImageHeader header;
    ASSERT_TRUE(ReadImageHeader(TImageInput::File(made), header));
    EXPECT_EQ(header.IccProfile, icc) << folder;
  }
  // The page shows the thumbnail under its name and tells the size as the photo is seen.
  const std::string page = f.Page();
  EXPECT_EQ(Referenced(page).count("thumbnail/" + name + ".jpg"), 1u);
  EXPECT_NE(page.find(std::to_string(seen.Width)), std::string::npos);
}

// A picture to be turned (the EXIF tag of PNG and WebP, HEIF's own transformation) is
// turned once; alpha over the page's colour; a profile carried; 16- and 10-bit to 8 bits.
const TFormatCase Cases[] = {
    {"PngRgb", TFormat::PngRgb, "png", 1, false, false, 38},
    {"PngRgbaTurned", TFormat::PngRgba, "png", 6, true, false, 38},
    {"PngGreyUpperCaseName", TFormat::PngGrey, "PNG", 1, false, false, 38},
    {"PngPaletteMirrored", TFormat::PngPalette, "png", 2, false, false, 38},
    {"Png16Profile", TFormat::Png16, "png", 8, false, true, 38},
    {"PngInterlaced", TFormat::PngInterlaced, "png", 3, false, false, 38},
    {"WebpLossyProfile", TFormat::WebpLossy, "webp", 6, false, true, 32},
    {"WebpLosslessAlpha", TFormat::WebpLossless, "webp", 5, true, false, 38},
    {"HeicTurned", TFormat::Heic, "HEIC", 6, false, true, 30},
    {"HeicMirroredAlpha", TFormat::Heic, "heic", 2, true, false, 30},
    {"Heic10Bit", TFormat::Heic10, "heif", 8, false, false, 30},
    {"AvifTurned", TFormat::Avif, "avif", 6, false, true, 30},
};

INSTANTIATE_TEST_SUITE_P(Formats, FormatRunTest,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            ::testing::Values(psTable, psGallery)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) == psTable ? "Table" : "Gallery");
                         });

class MixedFolderRunTest : public ::testing::TestWithParam<TPageStyle> {};

// A folder as a phone and a browser leave it: the listing takes every picture and leaves the
// Live Photo's video out; a.jpg and a.HEIC keep thumbnails of their own; every file the page
// refers to exists, and the HEIC photo is linked as a full-size JPEG beside its copy.
TEST_P(MixedFolderRunTest, EveryPictureHasItsOwnImagesAndEveryLinkResolves) {
  const test::TRgbaPicture picture = test::TestPicture(120, 90);
  test::TRgbaPicture negative = picture;
  for (size_t i = 0; i < negative.Rgba.size(); ++i)
    if (i % 4 != 3) negative.Rgba[i] = uint8_t(255 - negative.Rgba[i]);
  std::vector<uint8_t> heic, avif;
  test::THeifOptions avifOptions;
  avifOptions.Kind = test::THeifKind::Avif;
  if (!test::HeifBytes(negative, {}, heic) || !test::HeifBytes(picture, avifOptions, avif))
    GTEST_SKIP() << "no HEIF encoder";
  test::TRunFixture f;
  f.Settings.PageStyle = GetParam();
  f.Settings.CopyOriginals = true;
  const auto write = [&](const std::string &name, const std::vector<uint8_t> &bytes) {
    test::WriteBytes(f.Source / name, std::string(bytes.begin(), bytes.end()));
  };
  std::filesystem::remove_all(f.Source.Path());
  std::filesystem::create_directory(f.Source.Path());
  write("a.jpg", EncodeJpeg(test::OverMatte(picture), 95));
  write("a.HEIC", heic);
  write("IMG_0001.MOV", {0, 0, 0, 20, 'f', 't', 'y', 'p', 'q', 't', ' ', ' '});
  write("s.png", test::PngBytes(picture, test::TPngKind::Rgb));
  write("w.webp", test::WebpBytes(picture, false));
  write("v.avif", avif);
  const std::vector<std::string> listed = ListImageFiles(f.Source.Path());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.HEIC", "a.jpg", "s.png", "v.avif", "w.webp"}));
  f.Entries.clear();
  for (const std::string &name : listed)
    f.Entries.push_back({name, true});
  EXPECT_EQ(f.Run().Made, 5);

  // a.jpg and a.HEIC.jpg are two pictures: the HEIC one holds the negative.
  EXPECT_LT(test::Psnr(Decoded(f.Out / "thumbnail/a.jpg"), Decoded(f.Out / "thumbnail/a.HEIC.jpg")), 15.0);
  const std::set<std::string> referenced = Referenced(f.Page());
  for (const std::string &file : referenced)
    EXPECT_TRUE(std::filesystem::is_regular_file(f.Out / file)) << file;
  // Browsers show JPEG, PNG, WebP and AVIF as they are; HEIC through its full-size JPEG.
  for (const char *original :
       {"picture/a.jpg", "picture/s.png", "picture/w.webp", "picture/v.avif", "picture/a.HEIC.jpg"})
    EXPECT_EQ(referenced.count(original), 1u) << original;
  EXPECT_EQ(referenced.count("picture/a.HEIC"), 0u);
  EXPECT_EQ(test::ReadBytes(f.Out / "picture/a.HEIC"), test::ReadBytes(f.Source / "a.HEIC"));
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "picture/a.HEIC.jpg"), "120x90");
  EXPECT_GE(test::Psnr(Decoded(f.Out / "picture/a.HEIC.jpg"), test::OverMatte(negative)), 30.0);
}

INSTANTIATE_TEST_SUITE_P(Styles, MixedFolderRunTest, ::testing::Values(psTable, psGallery),
                         [](const auto &info) {
                           return std::string(info.param == psTable ? "Table" : "Gallery");
                         });

} // namespace
} // namespace lorvane
