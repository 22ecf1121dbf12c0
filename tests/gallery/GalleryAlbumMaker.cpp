// Makes the gallery album the browser tests open: gallery_album_maker OUT [COUNT|mixed STYLE]
// OUT/src holds the photos, OUT/album the album (OUT/album/thumbnail.htm). The names carry the
// characters that matter in markup and addresses, and Japanese. COUNT small photos in STYLE
// (table or gallery) serve the load-time benchmark; "mixed" makes an album with copies of one
// photo of each format (JPEG, HEIC, PNG, WebP, AVIF) in STYLE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ExifFixture.h"
#include "FormatFixture.h"
#include "ImageFolderScan.h"
#include "RecordingHost.h"
#include "RunHost.h"
#include "TestSupport.h"
#include "Thumbnail.h"

using namespace lorvane;

namespace {

// A photo of one colour with a lighter band, so each looks different on a screenshot; with the
// camera's facts in its EXIF block when given.
void MakePhoto(const std::string &path, int width, int height, int index,
               const test::TCameraTags *camera = nullptr) {
  TBitmap24 bitmap(width, height);
  const uint8_t blue = uint8_t(40 + (index * 53) % 200), green = uint8_t(40 + (index * 97) % 200),
                red = uint8_t(40 + (index * 31) % 200);
  for (int y = 0; y < height; ++y) {
    uint8_t *row = bitmap.Row(y);
    const bool band = y > height / 3 && y < height / 2;
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = band ? 255 - blue : blue;
      row[x * 3 + 1] = band ? 255 - green : green;
      row[x * 3 + 2] = uint8_t(red + (x * 40) / width);
    }
  }
  std::vector<uint8_t> bytes = EncodeThumbnail(bitmap, 85);
  if (camera) bytes = test::WithApp1(bytes, test::CameraExifBlock(*camera));
  test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

// One photo of each format with the copies the page links, in the style given.
int MakeMixedAlbum(const std::string &source, const std::string &album, TPageStyle style) {
  const test::TRgbaPicture picture = test::TestPicture(480, 320);
  std::vector<uint8_t> heic, avif;
  test::THeifOptions avifOptions;
  avifOptions.Kind = test::THeifKind::Avif;
  if (!test::HeifBytes(picture, {}, heic) || !test::HeifBytes(picture, avifOptions, avif)) return 77;
  const auto write = [&](const std::string &name, const std::vector<uint8_t> &bytes) {
    test::WriteBytes(source + "/" + name, std::string(bytes.begin(), bytes.end()));
  };
  write("a.jpg", EncodeThumbnail(test::OverMatte(picture), 90));
  write("a.HEIC", heic);
  write("s.png", test::PngBytes(picture, test::TPngKind::Rgba));
  write("w.webp", test::WebpBytes(picture, false));
  write("v.avif", avif);
  std::vector<TListEntry> entries;
  for (const std::string &name : ListImageFiles(source))
    entries.push_back({name, true});
  TAlbumSettings settings;
  settings.PageStyle = style;
  settings.CopyOriginals = true;
  test::TRecordingHost host;
  const TRunSummary summary = RunGeneration(entries, source, album, settings, host, 2, false, 0);
  return summary.Made == int(entries.size()) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: gallery_album_maker OUT [COUNT table|gallery]\n");
    return 2;
  }
  const int count = argc == 4 ? std::atoi(argv[2]) : 72;
  const bool small = argc == 4;
  const std::string out = argv[1];
  const std::string source = out + "/src", album = out + "/album";
  std::filesystem::create_directories(source);
  std::filesystem::create_directories(album);
  if (argc == 4 && std::string(argv[2]) == "mixed")
    return MakeMixedAlbum(source, album, std::string(argv[3]) == "table" ? psTable : psGallery);
  std::vector<TListEntry> entries;
  const std::vector<std::string> special{"a&b <c> \"d\" #1 100%.jpg", "写真 夏.jpg"};
  // Every photo but the second says which camera took it.
  test::TCameraTags camera;
  camera.Make = "Canon";
  camera.Model = "Canon EOS R6";
  camera.Lens = "RF24-105mm F4 L IS USM";
  camera.FocalLength[0] = 50, camera.FocalLength[1] = 1;
  camera.FNumber[0] = 4, camera.FNumber[1] = 1;
  camera.Exposure[0] = 1, camera.Exposure[1] = 250;
  camera.Iso = 400;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, count > 99 ? "photo%04d.jpg" : "photo%02d.jpg", i + 1);
    std::string fileName = name;
    if (i == 3) fileName = special[0];
    if (i == 4) fileName = special[1];
    const bool tall = i % 3 == 2;
    const test::TCameraTags *tags = i == 1 ? nullptr : &camera;
    if (small)
      MakePhoto(source + "/" + fileName, tall ? 240 : 320, tall ? 320 : 240, i, tags);
    else if (i == 7) // a panorama, wider than the rows' cap
      MakePhoto(source + "/" + fileName, 3000, 500, i, tags);
    else
      MakePhoto(source + "/" + fileName, tall ? 400 : 900, 600, i, tags);
    entries.push_back({fileName, true});
  }
  TAlbumSettings settings;
  settings.PageStyle = argc == 4 && std::string(argv[3]) == "table" ? psTable : psGallery;
  settings.Columns = 5;
  settings.Title = "Summer <2026> & friends";
  settings.Comment = "A test album";
  settings.MaintainerName = "Lorvane";
  // A background picture beside the page: its address is the page's, not the thumbnails'.
  TBitmap24 tile(16, 16);
  for (int y = 0; y < 16; ++y)
    std::fill(tile.Row(y), tile.Row(y) + tile.Stride(), uint8_t(y < 8 ? 0xF6 : 0xEE));
  const std::vector<uint8_t> back = EncodeThumbnail(tile, 90);
  test::WriteBytes(album + "/back.jpg", std::string(back.begin(), back.end()));
  settings.BkImageOn = true;
  settings.BkImageName = "back.jpg";
  test::TRecordingHost host;
  const TRunSummary summary = RunGeneration(entries, source, album, settings, host, 2, false, 0);
  return summary.Made == int(entries.size()) ? 0 : 1;
}
