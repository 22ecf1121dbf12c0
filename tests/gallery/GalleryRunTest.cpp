// Whole runs of the gallery page: every planned output made from one decode, the page's
// markup, and --update knowing the gallery's outputs.
#include "RunHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "CaptionFixture.h"
#include "ExifFixture.h"
#include "GalleryPageWriter.h"
#include "PageText.h"
#include "RunFixture.h"
#include "RunTexts.h"

namespace lorvane {
namespace {

using Tree = std::set<std::string>;

struct TGalleryRunCase {
  const char *Name;
  int Jobs;
};

void PrintTo(const TGalleryRunCase &c, std::ostream *os) { *os << c.Name; }

class GalleryRunTest : public ::testing::TestWithParam<TGalleryRunCase> {};

TEST_P(GalleryRunTest, MakesThumbnailsHighDensityThumbnailsAndDisplayImages) {
  test::TRunFixture f;
  f.Jobs = GetParam().Jobs;
  f.Settings.PageStyle = psGallery;
  f.Settings.DisplaySizeX = 50;
  f.Settings.DisplaySizeY = 50;
  TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 3);

  Tree expected{"thumbnail.htm",      "thumbnail/", "thumbnail/2x/",
                "thumbnail/display/", "picture/",   "thumbnail/photo-info.js"};
  for (const std::string name : {"a.jpg", "b.jpg", "c.jpg"})
    for (const std::string folder : {"thumbnail/", "thumbnail/2x/", "thumbnail/display/", "picture/"})
      expected.insert(folder + name);
  EXPECT_EQ(test::ListTree(f.Out.Path()), expected);
  // a.jpg 64x48 at the box's height of 40 (the width following); twice that is larger than
  // the photo, which keeps its size; the 50x50 display box.
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/a.jpg"), "53x40");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/2x/a.jpg"), "64x48");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/display/a.jpg"), "50x37");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/display/b.jpg"), "37x50");
}

TEST_P(GalleryRunTest, DisplayImagesAreNeverEnlarged) {
  test::TRunFixture f;
  f.Jobs = GetParam().Jobs;
  f.Settings.PageStyle = psGallery;
  f.Run();
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/display/a.jpg"), "64x48");
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/display/c.jpg"), "60x60");
}

INSTANTIATE_TEST_SUITE_P(Jobs, GalleryRunTest,
                         ::testing::Values(TGalleryRunCase{"OneThread", 1}, TGalleryRunCase{"TwoWorkers", 2}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(GalleryRun, ThePageIsHtml5WithEscapedNamesAndLinksToDisplayImages) {
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Settings.Title = "<b>Trip & \"friends\"</b>";
  f.Settings.Comment = "<i>Kyoto</i><p>in May</p>";
  f.Settings.MaintainerName = "<a href=\"mailto:me@example.org\">me</a>";
  f.Run();
  const std::string page = f.Page();
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u) << page;
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  // The title is the user's markup, as on the table page; the document's title its text.
  EXPECT_NE(page.find("<title>Trip & \"friends\"</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<h1><b>Trip & \"friends\"</b></h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("<div class=\"comment\"><i>Kyoto</i><p>in May</p></div>"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"maintainer\"><a href=\"mailto:me@example.org\">me</a></div>"),
            std::string::npos);
  // The photos' addresses start from the thumbnail folder, the page's base; the viewer finds
  // the folders of the high-density thumbnails and the originals on the list.
  EXPECT_NE(page.find("<base href=\"thumbnail/\">\n<title>"), std::string::npos) << page;
  EXPECT_NE(page.find(";--row-height:40px;"), std::string::npos) << page;
  EXPECT_NE(
      page.find("<div class=\"grid\" data-caption=\"nsb\" data-thumbs2x=\"2x/\" "
                "data-originals=\"../picture/\" data-camera=\"photo-info.js\" data-display=\"2000x2000\">"),
      std::string::npos)
      << page;
  // A first-screen thumbnail with width descriptors: the high-density one (64x48, the photo's
  // own size) has more pixels; shown as wide as made, on one row that is the last. The caption's
  // lines, the name first, are the link's text.
  EXPECT_NE(page.find("<a style=--r:1.325 href=display/a.jpg><img src=a.jpg "
                      "srcset=\"a.jpg 53w, 2x/a.jpg 64w\" sizes=53px alt=a.jpg fetchpriority=high>a.jpg\n64 "
                      "\xC3\x97 48\n1 KB</a>\n"),
            std::string::npos)
      << page;
}

// On a page for viewing here, "Original" opens each source where it lies: the viewer joins the
// folder's address and the display image's name, unless the photo gives its own.
TEST(GalleryRun, ALocalPageOpensTheSourcesWhereTheyLie) {
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Settings.PageKind = pkLocal;
  std::filesystem::copy_file(f.Source / "a.jpg", f.Source / "d.png");
  f.Entries.push_back({"d.png", true});
  EXPECT_EQ(f.Run().Made, 4);
  const std::string page = f.Page(), folder = FileUrl(f.Source.Path(), "");
  EXPECT_NE(page.find("data-originals=\"" + folder + "\""), std::string::npos) << page;
  EXPECT_NE(page.find(" href=display/d.png.jpg data-original=" + folder + "d.png>"), std::string::npos);
  EXPECT_NE(page.find(" href=display/a.jpg><img"), std::string::npos);
}

// The viewer's panel reads the photos' camera facts from a file beside the thumbnails, one line
// a photo in the page's order, as script text no tag can break out of; --update reads them
// from the headers of the photos it keeps.
TEST(GalleryRun, CameraFactsGoToAFileOfTheirOwnInThePagesOrder) {
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  test::TCameraTags tags;
  tags.Make = "Acme";
  tags.Model = "Cam \"1\" </script>\xE2\x80\xA8";
  tags.Iso = 200;
  const std::string b = test::ReadBytes(f.Source / "b.jpg");
  const std::vector<uint8_t> tagged =
      test::WithApp1(std::vector<uint8_t>(b.begin(), b.end()), test::CameraExifBlock(tags));
  test::WriteBytes(f.Source / "b.jpg", std::string(tagged.begin(), tagged.end()));
  const std::string expected =
      "// The camera facts of the album's photos in the page's order, for its viewer.\n"
      "lorvaneCameraFacts([\n"
      "0,\n"
      "[\"Acme Cam \\u00221\\u0022 \\u003c/script\\u003e\\u2028\",\"\",\"\",\"\",\"\","
      "\"ISO 200\"],\n"
      "0,\n"
      "]);\n";
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "--update" : "a whole run");
    const TRunSummary summary =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, update);
    EXPECT_EQ(summary.Made + summary.Reused, 3);
    EXPECT_EQ(summary.Reused, update ? 3 : 0);
    EXPECT_EQ(test::ReadBytes(f.Out / "thumbnail/photo-info.js"), expected);
    EXPECT_NE(f.Page().find(" data-camera=\"photo-info.js\""), std::string::npos);
  }
  // The table page has no viewer to read them.
  f.Settings.PageStyle = psTable;
  std::filesystem::remove(f.Out / "thumbnail/photo-info.js");
  f.Run();
  EXPECT_FALSE(std::filesystem::exists(f.Out / "thumbnail/photo-info.js"));
}

// A title that is empty or markup without text.
TEST(GalleryRun, APageWithoutTitleTextIsNamedAfterThePhotosFolder) {
  for (const char *title : {"", "<img src=\"logo.png\">"}) {
    test::TRunFixture f;
    f.Settings.PageStyle = psGallery;
    f.Settings.Title = title;
    f.Run();
    const std::string folder = std::filesystem::path(f.Source.Path()).filename().string();
    EXPECT_NE(f.Page().find("<title>" + folder + "</title>"), std::string::npos) << f.Page();
  }
}

TEST(GalleryRun, UpdateOfAnUnchangedAlbumMakesNothingAndAStyleChangeMakesAll) {
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Run();
  TRunSummary again = RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, true, 0);
  EXPECT_EQ(again.Made, 0);
  EXPECT_EQ(again.Reused, 3);

  // A display image gone: that photo is made again, with all its images.
  ASSERT_EQ(::unlink((f.Out / "thumbnail/display/b.jpg").c_str()), 0);
  again = RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, true, 0);
  EXPECT_EQ(again.Made, 1);
  EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/display/b.jpg"), "48x64");

  TAlbumSettings table = f.Settings;
  table.PageStyle = psTable;
  again = RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), table, f.Host, 1, true, 0);
  EXPECT_EQ(again.Made, 3);
}

struct TDateCase {
  const char *Name;
  int Jobs;
  bool ShowPictureSize;
  bool Update; // a second run with --update, which takes the photo as recorded
  bool Shown;
};

void PrintTo(const TDateCase &c, std::ostream *os) { *os << c.Name; }

class GalleryDateTest : public ::testing::TestWithParam<TDateCase> {};

// The caption carries the date taken below the size: from the decode of a photo made
// in the run, from the header of one --update reused; not at all without the size.
TEST_P(GalleryDateTest, TheDateTakenReachesThePage) {
  const TDateCase &c = GetParam();
  test::TRunFixture f;
  const std::string photo = f.Source / "a.jpg";
  const std::string bytes = test::ReadBytes(photo);
  const std::vector<uint8_t> dated = test::WithApp1(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                    test::ExifBlock(1, false, "2024:05:01 13:45:10"));
  test::WriteBytes(photo, std::string(dated.begin(), dated.end()));
  f.Settings.PageStyle = psGallery;
  f.Settings.ShowPictureSize = c.ShowPictureSize;
  f.Jobs = c.Jobs;
  f.Run();
  if (c.Update) {
    const TRunSummary again =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, c.Jobs, true, 0);
    ASSERT_EQ(again.Reused, 3);
  }
  const std::string page = f.Page();
  EXPECT_EQ(page.find("64 \xC3\x97 48\n2024-05-01 13:45\n") != std::string::npos, c.Shown) << page;
  EXPECT_EQ(page.find("2024-05-01"), page.rfind("2024-05-01")) << "one dated photo";
}

INSTANTIATE_TEST_SUITE_P(Runs, GalleryDateTest,
                         ::testing::Values(TDateCase{"MadeOneJob", 1, true, false, true},
                                           TDateCase{"MadeTwoJobs", 2, true, false, true},
                                           TDateCase{"ReusedByUpdate", 1, true, true, true},
                                           TDateCase{"SizeNotShown", 1, false, false, false},
                                           TDateCase{"SizeNotShownReused", 1, false, true, false}),
                         ::testing::PrintToStringParamName());

// The settings reach the style element only in the forms the settings file defines: a
// colour of another form is its default, listed after the run; a background image's name is
// text inside url() whatever it holds.
struct TColorCase {
  const char *Name;
  const char *Hex;
  bool Used;
};

void PrintTo(const TColorCase &c, std::ostream *os) { *os << c.Name; }

class GalleryColorTest : public ::testing::TestWithParam<TColorCase> {};

TEST_P(GalleryColorTest, OnlyAColourValueReachesTheStyle) {
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Settings.CommentColor.Hex = GetParam().Hex;
  f.Settings.Comment = "Hello";
  f.Run();
  const std::string page = f.Page();
  const std::string style = page.substr(0, page.find("</style>"));
  const std::string rule = ";--comment-color:";
  const std::string expected = GetParam().Used ? GetParam().Hex : "#000000";
  EXPECT_NE(style.find(rule + expected + ";"), std::string::npos) << style;
  TRunProblems problems;
  if (!GetParam().Used) problems.UnusableColors = {"[Color] CommentRGB"};
  EXPECT_EQ(f.Host.CallsStartingWith("ShowRunProblems"),
            GetParam().Used ? std::vector<std::string>{}
                            : std::vector<std::string>{"ShowRunProblems " + RunProblemsText(problems)});
}

INSTANTIATE_TEST_SUITE_P(
    Colors, GalleryColorTest,
    ::testing::Values(TColorCase{"UpperCase", "#12AB9F", true}, TColorCase{"LowerCase", "#12ab9f", true},
                      TColorCase{"Empty", "", false}, TColorCase{"ColorName", "red", false},
                      TColorCase{"ShortForm", "#FFF", false}, TColorCase{"NotHex", "#GG0000", false},
                      TColorCase{"RuleAfterIt", "#000000;}main{display:none}.x{color:#000000", false},
                      TColorCase{"FormFeed", "#000000\f}", false},
                      TColorCase{"ImageUrl", "#000;background:url(//evil.example/x.png)", false}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(GalleryRun, BackgroundImageNameIsTextInsideUrl) {
  EXPECT_EQ(CssUrl("tile.gif"), "url(\"tile.gif\")");
  EXPECT_EQ(CssUrl("images/bg-1_a~%20.png"), "url(\"images/bg-1_a~%20.png\")");
  EXPECT_EQ(CssUrl("a\fb"), "url(\"a\\c b\")");
  EXPECT_EQ(CssUrl("x\");}body{display:none}/*"),
            "url(\"x\\22 \\29 \\3b \\7d body\\7b display\\3a none\\7d /\\2a \")");
  EXPECT_EQ(CssUrl("a b\\c</style>"), "url(\"a\\20 b\\5c c\\3c /style\\3e \")");
  EXPECT_EQ(CssUrl("\xE7\x8C\xAB.png"), "url(\"\xE7\x8C\xAB.png\")"); // beyond ASCII as it is

  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Settings.BkImageOn = true;
  f.Settings.BkImageName = "x\f}main{display:none}";
  f.Run();
  const std::string page = f.Page();
  // From the thumbnail folder, the page's base, back to the page's folder.
  EXPECT_NE(page.find(";--page-image:url(\"../x\\c \\7d main\\7b display\\3a none\\7d \");"),
            std::string::npos)
      << page;
}

struct TBaseCase {
  const char *Name;
  std::string ThumbFolder, Background;
  std::string Base;      // the base element; empty: none
  std::string PageImage; // the background picture's address
  std::string Originals; // the originals' folder's address
  std::string Thumbnail; // a.jpg's thumbnail's address
};

void PrintTo(const TBaseCase &c, std::ostream *os) { *os << c.Name; }

class GalleryBaseTest : public ::testing::TestWithParam<TBaseCase> {};

// The photos' addresses start from the thumbnail folder where it is a plain folder below the
// page; the page's own addresses step back out of it, unless they name a place of their own.
TEST_P(GalleryBaseTest, AddressesReachTheirFiles) {
  const TBaseCase &c = GetParam();
  test::TRunFixture f;
  f.Settings.PageStyle = psGallery;
  f.Settings.ThumbFolderName = c.ThumbFolder;
  f.Settings.CopyOriginals = true;
  f.Settings.BkImageOn = true;
  f.Settings.BkImageName = c.Background;
  EXPECT_EQ(f.Run().Made, 3);
  const std::string page = f.Page();
  EXPECT_EQ(page.find("<base "), c.Base.empty() ? std::string::npos : page.find(c.Base)) << page;
  EXPECT_NE(page.find("--page-image:" + CssUrl(c.PageImage)), std::string::npos) << page;
  EXPECT_NE(page.find("data-originals=\"" + c.Originals + "\""), std::string::npos) << page;
  EXPECT_NE(page.find("<img src=" + c.Thumbnail + " "), std::string::npos) << page;
  EXPECT_TRUE(std::filesystem::is_regular_file(f.Out / (c.ThumbFolder + "/a.jpg")));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, GalleryBaseTest,
    ::testing::Values(TBaseCase{"Default", "thumbnail", "back.jpg", "<base href=\"thumbnail/\">",
                                "../back.jpg", "../picture/", "a.jpg"},
                      TBaseCase{"NameWithABlank", "my thumbs", "img/back.jpg", "<base href=\"my%20thumbs/\">",
                                "../img/back.jpg", "../picture/", "a.jpg"},
                      TBaseCase{"SchemeOfItsOwn", "thumbnail", "https://example.org/back.jpg",
                                "<base href=\"thumbnail/\">", "https://example.org/back.jpg", "../picture/",
                                "a.jpg"},
                      TBaseCase{"RootPath", "thumbnail", "/back.jpg", "<base href=\"thumbnail/\">",
                                "/back.jpg", "../picture/", "a.jpg"}),
    [](const auto &info) { return std::string(info.param.Name); });

// A photo's own caption names it: its alt text, the first line of its caption when the names
// are shown, and the viewer's caption (which reads the alt text); the file name stays the key
// the viewer's address finds it by. Escaped as every other text; a photo without one keeps
// its file name.
struct TOwnCaptionCase {
  const char *Name;
  std::vector<uint8_t> (*Tag)(const std::vector<uint8_t> &jpeg);
  const char *Alt;  // the alt attribute as written
  const char *Line; // the caption's first line as written
};

void PrintTo(const TOwnCaptionCase &c, std::ostream *os) { *os << c.Name; }

std::vector<uint8_t> WithXmpTitle(const std::vector<uint8_t> &jpeg, const std::string &title) {
  return test::WithAppSegment(jpeg, 1, test::XmpApp1(test::XmpPacket(test::XmpAlt("dc:title", title))));
}

std::vector<uint8_t> WithIptc(const std::vector<uint8_t> &jpeg, const std::vector<test::TBytes> &datasets) {
  return test::WithAppSegment(jpeg, 13, test::PhotoshopApp13(test::PhotoshopIptc(datasets)));
}

const TOwnCaptionCase OwnCaptionCases[] = {
    {"XmpTitle", [](const std::vector<uint8_t> &j) { return WithXmpTitle(j, "Sunset at Kamakura"); },
     "alt=\"Sunset at Kamakura\"", "Sunset at Kamakura"},
    {"IptcCaptionInLatin1",
     [](const std::vector<uint8_t> &j) {
       return WithIptc(j, {test::IptcDataset(2, 120, "Caf\xE9 au lait")});
     },
     "alt=\"Caf\xC3\xA9 au lait\"", "Caf\xC3\xA9 au lait"},
    {"IptcObjectNameInUtf8",
     [](const std::vector<uint8_t> &j) {
       return WithIptc(j, {test::IptcUtf8(), test::IptcDataset(2, 5, "\xE5\xA4\x8F")});
     },
     "alt=\xE5\xA4\x8F", "\xE5\xA4\x8F"},
    {"ExifDescription",
     [](const std::vector<uint8_t> &j) { return test::WithApp1(j, test::CaptionExifBlock("Gate")); },
     "alt=Gate", "Gate"},
    {"XmpBeforeIptc",
     [](const std::vector<uint8_t> &j) {
       return WithXmpTitle(WithIptc(j, {test::IptcDataset(2, 5, "Harbour")}), "Sunset");
     },
     "alt=Sunset", "Sunset"},
    {"MarkupAndQuotes",
     [](const std::vector<uint8_t> &j) {
       return WithXmpTitle(j, "&lt;img src=x onerror=alert(1)&gt; \"q\" 'a' &amp;amp; `b`");
     },
     "alt=\"&lt;img src=x onerror=alert(1)&gt; &quot;q&quot; &#39;a&#39; &amp;amp; `b`\"",
     "&lt;img src=x onerror=alert(1)&gt; &quot;q&quot; &#39;a&#39; &amp;amp; `b`"},
    {"ControlsAndInvalidBytes",
     [](const std::vector<uint8_t> &j) {
       return WithIptc(j, {test::IptcUtf8(), test::IptcDataset(2, 5,
                                                               "a\nb\x1B[31m\xFF\xE2\x80\xAE"
                                                               "c")});
     },
     "alt=\"a b [31m\xEF\xBF\xBD"
     "c\"",
     "a b [31m\xEF\xBF\xBD"
     "c"},
    {"LongDescription",
     [](const std::vector<uint8_t> &j) {
       return test::WithAppSegment(
           j, 1,
           test::XmpApp1(test::XmpPacket(test::XmpAlt(
               "dc:description", "The harbour at dawn, with the fishing boats coming back and the gulls "
                                 "following them all the way in"))));
     },
     "alt=\"The harbour at dawn, with the fishing boats coming back and the gulls following them all the way "
     "in\"",
     "The harbour at dawn, with the fishing boats coming back and the gulls\xE2\x80\xA6"},
    {"LongMarkupCutAsText",
     [](const std::vector<uint8_t> &j) { return WithXmpTitle(j, std::string(69, 'x') + "&amp;&lt;b&gt;"); },
     "alt=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx&amp;&lt;b&gt;",
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx&amp;\xE2\x80\xA6"},
    {"None", [](const std::vector<uint8_t> &j) { return j; }, "alt=a.jpg", "a.jpg"},
};

class GalleryOwnCaptionTest : public ::testing::TestWithParam<TOwnCaptionCase> {};

TEST_P(GalleryOwnCaptionTest, NamesThePhotoOnThePage) {
  const TOwnCaptionCase &c = GetParam();
  test::TRunFixture f;
  const std::string bytes = test::ReadBytes(f.Source / "a.jpg");
  const std::vector<uint8_t> tagged = c.Tag(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  test::WriteBytes(f.Source / "a.jpg", std::string(tagged.begin(), tagged.end()));
  f.Settings.PageStyle = psGallery;
  const bool own = std::string(c.Name) != "None";
  std::string made;
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "--update" : "a whole run");
    const TRunSummary summary =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, update);
    ASSERT_EQ(summary.Reused, update ? 3 : 0);
    const std::string page = f.Page();
    EXPECT_NE(page.find(std::string(own ? " data-name=a.jpg " : " ") + c.Alt + " fetchpriority=high>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(std::string(" fetchpriority=high>") + c.Line + "\n64 \xC3\x97 48\n"), std::string::npos) << page;
    // The others keep their names.
    EXPECT_NE(page.find(" alt=b.jpg fetchpriority=low>"), std::string::npos);
    EXPECT_EQ(page.find("data-name=b.jpg"), std::string::npos);
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    if (update) EXPECT_EQ(page, made) << "--update writes the page a whole run writes";
    made = page;
  }
  // Without the names the caption has no line of it; the alt text stays.
  f.Settings.ShowName = false;
  f.Run();
  const std::string page = f.Page();
  EXPECT_NE(page.find(std::string(" ") + c.Alt + " fetchpriority=high>64 \xC3\x97 48\n"),
            std::string::npos)
      << page;
}

INSTANTIATE_TEST_SUITE_P(Fields, GalleryOwnCaptionTest, ::testing::ValuesIn(OwnCaptionCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The table page names its photos by their files, whatever they carry (the bytes they take
// aside).
TEST(GalleryRun, TheTablePageIsTheSameWithCaptionsInThePhotos) {
  test::TRunFixture plain, tagged;
  plain.Settings.ShowFileSize = tagged.Settings.ShowFileSize = false;
  plain.Run();
  for (const std::string name : {"a.jpg", "b.jpg", "c.jpg"}) {
    const std::string bytes = test::ReadBytes(tagged.Source / name);
    const std::vector<uint8_t> with = WithXmpTitle(WithIptc(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                                            {test::IptcDataset(2, 5, "<b>Harbour</b>")}),
                                                   "Sunset &amp; \"sea\"");
    test::WriteBytes(tagged.Source / name, std::string(with.begin(), with.end()));
  }
  tagged.Run();
  const std::string page = tagged.Page();
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page, plain.Page());
}

} // namespace
} // namespace lorvane
