// Makes the gallery album the browser tests open:
// gallery_album_maker OUT [COUNT|mixed|media|captions|tree STYLE]
// OUT/src holds the photos, OUT/album the album (OUT/album/thumbnail.htm). The names carry the
// characters that matter in markup and addresses, and Japanese. COUNT small photos in STYLE
// (table or gallery) serve the load-time benchmark; "mixed" makes an album with copies of one
// photo of each format (JPEG, HEIC, PNG, WebP, AVIF) in STYLE (or "local": a gallery page for
// viewing here, without copies); "media" one of photos, a video, a
// still with motion and a moving GIF in STYLE, its clips made with the ffmpeg command (77: the
// command is missing or fails); "captions" one of photos whose own captions (XMP, IPTC, EXIF, hostile
// text among them) name them, as the browser test's table of them says; "shapes COUNT" a gallery
// of COUNT photos of the common shapes; "tree" an album of a folder tree with sub-albums in STYLE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CaptionFixture.h"
#include "ExifFixture.h"
#include "FolderTree.h"
#include "FormatFixture.h"
#include "ImageFolderScan.h"
#include "ImageSource.h"
#include "OutputLayout.h"
#include "PageStyles.h"
#include "PageWriter.h"
#include "RecordingHost.h"
#include "RunHost.h"
#include "TestSupport.h"
#include "Thumbnail.h"
#include "TreeFixture.h"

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

// One photo of each format with the copies the page links, in the style given; or, local, a
// gallery page for viewing here, which links the sources where they lie.
int MakeMixedAlbum(const std::string &source, const std::string &album, TPageStyle style, bool local) {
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
  if (local) settings.PageKind = pkLocal;
  settings.SourceDirectory = source;
  test::TRecordingHost host;
  const TRunSummary summary = RunGeneration(entries, source, album, settings, host, 2, false, 0);
  return summary.Made == int(entries.size()) ? 0 : 1;
}

// Runs the ffmpeg command with the arguments given (a shell's words, the paths quoted).
bool Ffmpeg(const std::string &arguments) {
  return std::system(
             ("ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " </dev/null").c_str()) == 0;
}

std::string Quoted(const std::string &path) { return "'" + path + "'"; }

// An H.264/AAC MP4 with its index first, as a web version is: a test picture that moves, a tone.
bool MakeClip(const std::string &path, int width, int height, double seconds) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height),
                    length = std::to_string(seconds);
  return Ffmpeg("-f lavfi -i testsrc2=size=" + size + ":rate=25:duration=" + length +
                " -f lavfi -i sine=frequency=440:duration=" + length +
                " -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 64k -movflags +faststart "
                "-shortest " +
                Quoted(path));
}

constexpr double kClipSeconds = 3, kMotionSeconds = 1.5;

// Photos, a video, a still with motion and a GIF that moves, with copies. The run makes every
// picture's images, the video's from its poster (a picture of its first frame named as the
// video's images are); the page is then written again through the page writer with the
// entries a run hands over for a video and a still with motion.
int MakeMediaAlbum(const std::string &source, const std::string &album, TPageStyle style) {
  const std::string copies = album + "/picture";
  std::filesystem::create_directories(copies);
  // The video's source with its poster, and the still with its motion beside the copies.
  if (!MakeClip(source + "/clip.mov", 320, 180, kClipSeconds) ||
      !Ffmpeg("-i " + Quoted(source + "/clip.mov") + " -frames:v 1 -q:v 3 " +
              Quoted(source + "/clip.mov.jpg")) ||
      !MakeClip(copies + "/live.jpg.mov.mp4", 320, 240, kMotionSeconds) ||
      !Ffmpeg("-ss 0.5 -i " + Quoted(copies + "/live.jpg.mov.mp4") + " -frames:v 1 -q:v 3 " +
              Quoted(source + "/live.jpg")) ||
      !Ffmpeg("-f lavfi -i testsrc2=size=240x160:rate=10:duration=2 -loop 0 " + Quoted(source + "/anim.gif")))
    return 77;
  // The video's copy, and its web version: the source already plays everywhere.
  std::filesystem::copy_file(source + "/clip.mov", copies + "/clip.mov");
  std::filesystem::copy_file(source + "/clip.mov", copies + "/clip.mov.mp4");
  for (int i = 0; i < 4; ++i)
    MakePhoto(source + "/photo0" + std::to_string(i + 1) + ".jpg", i == 2 ? 400 : 900, 600, i);
  const std::vector<std::string> names{"photo01.jpg", "clip.mov.jpg", "photo02.jpg", "live.jpg",
                                       "anim.gif",    "photo03.jpg",  "photo04.jpg"};
  std::vector<TListEntry> entries;
  for (const std::string &name : names)
    entries.push_back({name, true});
  TAlbumSettings settings;
  settings.PageStyle = style;
  settings.CopyOriginals = true;
  settings.SourceDirectory = source;
  settings.Title = "Clips";
  test::TRecordingHost host;
  if (RunGeneration(entries, source, album, settings, host, 2, false, 0).Made != int(entries.size()))
    return 1;

  std::unique_ptr<TPageWriter> page = MakePageWriter(settings);
  page->Begin(PagePath(album, settings));
  int position = 0;
  for (const std::string &name : names) {
    TThumbEntry e;
    e.FileName = e.LinkName = name;
    e.ImageName = ImageOutputName(name, RunImageFormat(settings));
    if (name == "clip.mov.jpg") {
      e.FileName = "clip.mov";
      e.Kind = TMediaKind::Video;
      e.LinkName = "clip.mov.mp4";
      e.Duration = kClipSeconds;
    } else if (name == "live.jpg") {
      e.Kind = TMediaKind::StillWithMotion;
      e.MotionName = "live.jpg.mov.mp4";
      e.Duration = kMotionSeconds;
    }
    e.Position = ++position;
    e.SourcePath = source + "/" + e.FileName;
    TImageHeader picture, thumb;
    if (!ReadImageHeader(TImageInput::File(source + "/" + name), picture) ||
        !ReadImageHeader(TImageInput::File(album + "/thumbnail/" + e.ImageName), thumb))
      return 1;
    e.ImageWidth = picture.Width, e.ImageHeight = picture.Height;
    e.ThumbWidth = thumb.Width, e.ThumbHeight = thumb.Height;
    e.FileSize = int64_t(std::filesystem::file_size(e.SourcePath));
    page->WriteEntry(e);
  }
  page->Finish(position);
  page->Place();
  return 0;
}

// Photos named by their own captions, in the order of the browser test's table: an XMP title,
// an IPTC caption in Latin-1, an IPTC name in UTF-8, an XMP description before an IPTC name, an
// EXIF description, hostile markup, quotes and a direction override, and none.
int MakeCaptionAlbum(const std::string &source, const std::string &album, TPageStyle style) {
  const auto xmp = [](const std::string &body) { return test::XmpApp1(test::XmpPacket(body)); };
  const auto iptc = [](const std::vector<test::TBytes> &datasets) {
    return test::PhotoshopApp13(test::PhotoshopIptc(datasets));
  };
  struct TPhoto {
    const char *Name;
    int Segment; // the APPn segment the payload goes in; 0: none
    test::TBytes Payload;
  };
  const std::vector<TPhoto> photos{
      {"xmp.jpg", 1, xmp(test::XmpAlt("dc:title", "Sunset at Kamakura"))},
      {"iptc.jpg", 13, iptc({test::IptcDataset(2, 120, "Caf\xE9 au lait")})},
      {"iptc-utf8.jpg", 13,
       iptc({test::IptcUtf8(), test::IptcDataset(2, 5, "\xE5\xA4\x8F\xE3\x81\xAE\xE6\xB5\xB7")})},
      {"both.jpg", 1, xmp(test::XmpAlt("dc:description", "Waves"))},
      {"exif.jpg", 1, test::CaptionExifBlock("Temple gate")},
      {"hostile.jpg", 1,
       xmp(test::XmpAlt(
           "dc:title",
           "&lt;img src=x onerror=\"document.title='owned'\"&gt;&lt;/p&gt; \"q\" 'a'\xE2\x80\xAE"))},
      {"plain.jpg", 0, {}},
  };
  std::vector<TListEntry> entries;
  int index = 0;
  for (const TPhoto &photo : photos) {
    const std::string path = source + "/" + photo.Name;
    MakePhoto(path, 900, 600, index++);
    entries.push_back({photo.Name, true});
    if (photo.Segment == 0) continue;
    const std::string bytes = test::ReadBytes(path);
    test::TBytes tagged =
        test::WithAppSegment(test::TBytes(bytes.begin(), bytes.end()), photo.Segment, photo.Payload);
    // The XMP description wins over the IPTC name the photo carries too.
    if (std::string(photo.Name) == "both.jpg")
      tagged = test::WithAppSegment(tagged, 13, iptc({test::IptcDataset(2, 5, "Harbour")}));
    test::WriteBytes(path, std::string(tagged.begin(), tagged.end()));
  }
  TAlbumSettings settings;
  settings.PageStyle = style;
  settings.Title = "Captions";
  test::TRecordingHost host;
  return RunGeneration(entries, source, album, settings, host, 2, false, 0).Made == int(entries.size()) ? 0
                                                                                                        : 1;
}

// COUNT gallery photos of the shapes cameras and phones make, in turn: 16:10, 4:3, 16:10 and
// 3:4, every 25th a panorama of 6:1; each large enough for its high-density thumbnail.
int MakeShapesAlbum(const std::string &source, const std::string &album, int count) {
  static const int kSizes[][2] = {{960, 600}, {800, 600}, {960, 600}, {450, 600}};
  std::vector<TListEntry> entries;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "shape%04d.jpg", i + 1);
    const bool panorama = i % 25 == 24;
    MakePhoto(source + "/" + name, panorama ? 3600 : kSizes[i % 4][0], panorama ? 600 : kSizes[i % 4][1], i);
    entries.push_back({name, true});
  }
  TAlbumSettings settings;
  settings.PageStyle = psGallery;
  settings.Title = "Shapes";
  test::TRecordingHost host;
  const TRunSummary summary = RunGeneration(entries, source, album, settings, host, 2, false, 0);
  return summary.Made == int(entries.size()) ? 0 : 1;
}

// An album of the test photo tree (TreeFixture.h) in STYLE: its sub-albums' cards, breadcrumbs
// and pages.
int MakeTreeAlbum(const std::string &source, const std::string &album, TPageStyle style) {
  test::MakePhotoTree(source);
  TAlbumSettings settings = test::PhotoTreeSettings();
  settings.PageStyle = style;
  settings.CopyOriginals = true;
  test::TRecordingHost host;
  const TFolderTree tree = ScanFolderTree(source, test::PhotoTreeTopEntries(), album, settings);
  return RunTreeGeneration(tree, album, settings, host, 2).Made == tree.SelectedCount() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(
        stderr,
        "usage: gallery_album_maker OUT [COUNT|mixed|media|captions|tree table|gallery|local|shapes COUNT]\n");
    return 2;
  }
  const int count = argc == 4 ? std::atoi(argv[2]) : 72;
  const bool small = argc == 4;
  const std::string out = argv[1];
  const std::string source = out + "/src", album = out + "/album";
  std::filesystem::create_directories(source);
  std::filesystem::create_directories(album);
  if (argc == 4 && std::string(argv[2]) == "shapes")
    return MakeShapesAlbum(source, album, std::atoi(argv[3]));
  if (argc == 4 && std::string(argv[2]) == "mixed")
    return MakeMixedAlbum(source, album, std::string(argv[3]) == "table" ? psTable : psGallery,
                          std::string(argv[3]) == "local");
  if (argc == 4 && std::string(argv[2]) == "tree")
    return MakeTreeAlbum(source, album, std::string(argv[3]) == "table" ? psTable : psGallery);
  if (argc == 4 && std::string(argv[2]) == "captions")
    return MakeCaptionAlbum(source, album, std::string(argv[3]) == "table" ? psTable : psGallery);
  if (argc == 4 && std::string(argv[2]) == "media")
    return MakeMediaAlbum(source, album, std::string(argv[3]) == "table" ? psTable : psGallery);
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
