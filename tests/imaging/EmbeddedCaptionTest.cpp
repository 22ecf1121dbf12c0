// A photo's own caption: which field wins, how each character set is read, what hostile or
// damaged blocks give, and that every format's header reaches its blocks.
#include "EmbeddedCaption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptionFixture.h"
#include "ChunkCraft.h"
#include "ExifFixture.h"
#include "ExifOrientation.h"
#include "FormatFixture.h"
#include "ImageSource.h"
#include "Thumbnail.h"

namespace lorvane {
namespace {

using test::TBytes;

struct TCaptionCase {
  const char *Name;
  TBytes Xmp;
  TBytes Photoshop; // the resources
  TBytes Exif;
  std::string Expected;
};

void PrintTo(const TCaptionCase &c, std::ostream *os) { *os << c.Name; }

TBytes Joined(const std::vector<TBytes> &parts) {
  TBytes out;
  for (const TBytes &part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

TBytes Xmp(const std::string &body) { return test::XmpPacket(body); }
TBytes Iptc(const std::vector<TBytes> &datasets) { return test::PhotoshopIptc(datasets); }
TBytes Name(const std::string &text) { return test::IptcDataset(2, 5, text); }
TBytes Abstract(const std::string &text) { return test::IptcDataset(2, 120, text); }
TBytes Description(const char *text) { return test::CaptionExifBlock(text); }
const std::string Title = test::XmpAlt("dc:title", "Sunset at Kamakura");

std::string Repeated(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

std::vector<TCaptionCase> CaptionCases() {
  const std::string ellipsis = "\xE2\x80\xA6", replacement = "\xEF\xBF\xBD";
  TBytes cutXmp = Xmp(Title);
  const std::string cutText(cutXmp.begin(), cutXmp.end());
  cutXmp.resize(cutText.find("Kamakura")); // inside the title's element
  TBytes cutIptc = Iptc({Name("Harbour"), Abstract("Boats")});
  cutIptc[cutIptc.size() - 6] = 0x40; // Caption-Abstract's length runs past the block
  TBytes cutResource = Iptc({Name("Harbour")});
  cutResource[11] = 0x7F; // the resource's length runs past the resources
  TBytes extended = {0x1C, 2, 5, 0x80, 0x02, 0x00, 0x04, 'L', 'o', 'n', 'g'};
  TBytes cutExtended = {0x1C, 2, 5, 0x80, 0x05, 0, 0, 0, 0, 0, 4, 'L', 'o', 'n', 'g'};
  TBytes damagedExif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  return {
      // Each field alone.
      {"XmpTitle", Xmp(Title), {}, {}, "Sunset at Kamakura"},
      {"XmpDescription", Xmp(test::XmpAlt("dc:description", "Waves")), {}, {}, "Waves"},
      {"IptcObjectName", {}, Iptc({Name("Harbour")}), {}, "Harbour"},
      {"IptcCaptionAbstract", {}, Iptc({Abstract("Boats at dawn")}), {}, "Boats at dawn"},
      {"ExifImageDescription", {}, {}, Description("Temple gate"), "Temple gate"},
      {"ExifXpTitle",
       {},
       {},
       test::CaptionExifBlock(nullptr, test::Utf16Le(u"Mount Fuji \U0001F5FB")),
       "Mount Fuji \xF0\x9F\x97\xBB"},
      {"ExifXpComment",
       {},
       {},
       test::CaptionExifBlock(nullptr, {}, test::Utf16Le(u"\u5BCC\u58EB")),
       "\xE5\xAF\x8C\xE5\xA3\xAB"},
      // The order of preference.
      {"XmpTitleBeforeItsDescription",
       Xmp(test::XmpAlt("dc:description", "Waves") + Title),
       {},
       {},
       "Sunset at Kamakura"},
      {"XmpDescriptionBeforeIptcName", Xmp(test::XmpAlt("dc:description", "Waves")), Iptc({Name("Harbour")}),
       Description("Temple gate"), "Waves"},
      {"IptcNameBeforeItsCaption", {}, Iptc({Abstract("Boats"), Name("Harbour")}), {}, "Harbour"},
      {"IptcBeforeExif", {}, Iptc({Abstract("Boats")}), Description("Temple gate"), "Boats"},
      {"ExifDescriptionBeforeXpTitle",
       {},
       {},
       test::CaptionExifBlock("Temple gate", test::Utf16Le(u"Gate"), test::Utf16Le(u"Note")),
       "Temple gate"},
      {"XpTitleBeforeXpComment",
       {},
       {},
       test::CaptionExifBlock(nullptr, test::Utf16Le(u"Gate"), test::Utf16Le(u"Note")),
       "Gate"},
      {"CameraDescriptionGivesWayToXpTitle",
       {},
       {},
       test::CaptionExifBlock("OLYMPUS DIGITAL CAMERA         ", test::Utf16Le(u"Gate")),
       "Gate"},
      {"CameraDescriptionAloneIsNone", {}, {}, Description("SONY DSC"), ""},
      {"EmptyTitleGivesWayToDescription",
       Xmp(test::XmpAlt("dc:title", "  ") + test::XmpAlt("dc:description", "Waves")),
       {},
       {},
       "Waves"},
      {"NothingAtAll", Xmp("<dc:creator>Me</dc:creator>"), Iptc({test::IptcDataset(2, 80, "Me")}),
       test::ExifBlock(6), ""},
      // XMP's forms.
      {"XmpDefaultLanguageOverTheFirst",
       Xmp("<dc:title><rdf:Alt><rdf:li xml:lang=\"ja\">\xE5\xA4\x95\xE6\x97\xA5</rdf:li>"
           "<rdf:li xml:lang='x-default'>Sunset</rdf:li></rdf:Alt></dc:title>"),
       {},
       {},
       "Sunset"},
      {"XmpFirstLanguageWithoutDefault",
       Xmp("<dc:title><rdf:Alt><rdf:li xml:lang=\"ja\">\xE5\xA4\x95\xE6\x97\xA5</rdf:li>"
           "<rdf:li xml:lang=\"en\">Sunset</rdf:li></rdf:Alt></dc:title>"),
       {},
       {},
       "\xE5\xA4\x95\xE6\x97\xA5"},
      {"XmpPlainText", Xmp("<dc:title>Plain</dc:title>"), {}, {}, "Plain"},
      {"XmpOwnPrefix",
       test::BytesOf("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><r:RDF xmlns:r=\"http://www.w3.org/1999/02/"
                     "22-rdf-syntax-ns#\"><r:Description xmlns:d = \"http://purl.org/dc/elements/1.1/\">"
                     "<d:title><r:Alt><r:li xml:lang=\"x-default\">Own</r:li></r:Alt></d:title>"
                     "</r:Description></r:RDF></x:xmpmeta>"),
       {},
       {},
       "Own"},
      {"XmpLongerNameIsNotTheTitle", Xmp("<dc:titles>No</dc:titles>" + Title), {}, {}, "Sunset at Kamakura"},
      {"XmpReferencesAndCdata",
       Xmp(test::XmpAlt("dc:title", "Fish &amp; Chips &lt;3 &#x1F41F;&#32;<![CDATA[<b>raw</b> &amp;]]>")),
       {},
       {},
       "Fish & Chips <3 \xF0\x9F\x90\x9F <b>raw</b> &amp;"},
      // Character sets.
      {"IptcLatin1WithoutCodedCharacterSet", {}, Iptc({Name("Caf\xE9")}), {}, "Caf\xC3\xA9"},
      {"IptcUtf8ByCodedCharacterSet", {}, Iptc({test::IptcUtf8(), Name("Caf\xC3\xA9")}), {}, "Caf\xC3\xA9"},
      {"IptcUtf8BytesAsLatin1WithoutIt", {}, Iptc({Name("\xC3\xA9")}), {}, "\xC3\x83\xC2\xA9"},
      {"IptcExtendedLength", {}, test::PhotoshopResource(0x0404, extended), {}, "Long"},
      {"ResourcesBeforeIptcWithOddLength",
       {},
       Joined({test::PhotoshopResource(0x03ED, {1, 2, 3}), Iptc({Name("Harbour")})}),
       {},
       "Harbour"},
      {"XpUnpairedSurrogate",
       {},
       {},
       test::CaptionExifBlock(nullptr, test::Utf16Le(u"\xD800x")),
       replacement + "x"},
      // Hostile text: markup stays text (the page escapes it), control characters and line
      // breaks are spaces, invalid UTF-8 is U+FFFD, overrides are dropped, lengths are cut.
      {"MarkupIsText",
       Xmp(test::XmpAlt("dc:title", "&lt;script&gt;alert(\"x\")&lt;/script&gt;")),
       {},
       {},
       "<script>alert(\"x\")</script>"},
      {"ControlCharactersAndLineBreaks",
       {},
       Iptc({Name(" a\x01\x07"
                  "b\r\nc\td\x7F\x85 ")}),
       {},
       "a b c d"},
      {"ControlByReference",
       Xmp(test::XmpAlt("dc:title", "a&#0;&#x1B;b&#x110000;")),
       {},
       {},
       "a b" + replacement},
      {"InvalidUtf8", {}, {}, Description("ok\xFF\xC0\x80\xED\xA0\x80"), "ok" + Repeated(replacement, 6)},
      {"OverridesDropped",
       Xmp(test::XmpAlt("dc:title", "abc\xE2\x80\xAE"
                                    "def\xEF\xBB\xBF")),
       {},
       {},
       "abcdef"},
      {"HugeIsCut",
       {},
       Iptc({Abstract(std::string(5000, 'x'))}),
       {},
       std::string(MaxCaptionBytes, 'x') + ellipsis},
      {"HugeIsCutAtACharacter",
       Xmp(test::XmpAlt("dc:title", Repeated("\xE6\x97\xA5", 400))),
       {},
       {},
       Repeated("\xE6\x97\xA5", int(MaxCaptionBytes / 3)) + ellipsis},
      // Packets made to be read over and over: each is read in one pass.
      {"PacketOfAmpersands",
       Xmp(test::XmpAlt("dc:title", std::string(MaxKeptXmpBytes - 1000, '&'))),
       {},
       {},
       std::string(MaxCaptionBytes, '&') + ellipsis},
      {"PacketOfNamespaces",
       Xmp(Repeated("xmlns:", int(MaxKeptXmpBytes / 6) - 100) + Title),
       {},
       {},
       "Sunset at Kamakura"},
      {"PacketOfTitles",
       Xmp(Repeated("<dc:title ", int(MaxKeptXmpBytes / 10) - 100) + Title),
       {},
       {},
       "Sunset at Kamakura"},
      // Damaged blocks: what is cut is left out, what came before it stands.
      {"XmpCutInsideTheTitle", cutXmp, Iptc({Name("Harbour")}), {}, "Harbour"},
      {"IptcDatasetCutShort", {}, cutIptc, {}, "Harbour"},
      {"IptcResourceCutShort", {}, cutResource, Description("Temple gate"), "Temple gate"},
      {"IptcExtendedLengthTooLong", {}, test::PhotoshopResource(0x0404, cutExtended), {}, ""},
      {"ResourcesNotPhotoshops", {}, TBytes{'8', 'B', 'I', 'X', 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}, {}, ""},
      {"DamagedExif", {}, {}, damagedExif, ""},
  };
}

class EmbeddedCaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(EmbeddedCaptionTest, TakesTheFirstFieldThereIs) {
  const TCaptionCase &c = GetParam();
  EXPECT_EQ(EmbeddedCaption({c.Xmp, c.Photoshop, c.Exif}), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, EmbeddedCaptionTest, ::testing::ValuesIn(CaptionCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// --- through each format's header --------------------------------------------------------------

TBytes Jpeg() {
  TBitmap24 bitmap(24, 16);
  return EncodeThumbnail(bitmap, 90);
}

TImageHeader HeaderOf(const TBytes &bytes) {
  TImageHeader header;
  EXPECT_TRUE(ReadImageHeader(TImageInput::Memory(bytes.data(), bytes.size()), header));
  return header;
}

TBytes ItxtXmp(const TBytes &packet, uint8_t compressed = 0) {
  TBytes data = test::BytesOf("XML:com.adobe.xmp");
  data.insert(data.end(), {0, compressed, 0, 0, 0});
  data.insert(data.end(), packet.begin(), packet.end());
  return test::PngChunk("iTXt", data);
}

TBytes PngWith(const TBytes &chunk) {
  const TBytes png = test::PngBytes(test::TestPicture(8, 8), test::TPngKind::Rgb);
  return test::InsertBefore(png, test::PngChunks(png), "IDAT", chunk);
}

struct TFormatCase {
  const char *Name;
  TBytes (*Make)();
  std::string Expected;
  int Orientation = 1;
};

void PrintTo(const TFormatCase &c, std::ostream *os) { *os << c.Name; }

const TBytes XmpTitle = test::XmpPacket(test::XmpAlt("dc:title", "Sunset"));

std::vector<TFormatCase> FormatCases() {
  return {
      {"JpegXmp", [] { return test::WithAppSegment(Jpeg(), 1, test::XmpApp1(XmpTitle)); }, "Sunset"},
      {"JpegXmpBeforeExif",
       [] {
         return test::WithAppSegment(test::WithApp1(Jpeg(), test::ExifBlock(6)), 1, test::XmpApp1(XmpTitle));
       },
       "Sunset", 6},
      {"JpegExifBeforeXmp",
       [] {
         return test::WithApp1(test::WithAppSegment(Jpeg(), 1, test::XmpApp1(XmpTitle)),
                               test::CaptionExifBlock("Gate"));
       },
       "Sunset"},
      {"JpegSecondXmpNotRead",
       [] {
         const TBytes other = test::XmpPacket(test::XmpAlt("dc:title", "Other"));
         const TBytes empty = test::XmpPacket("");
         return test::WithAppSegment(test::WithAppSegment(Jpeg(), 1, test::XmpApp1(other)), 1,
                                     test::XmpApp1(empty));
       },
       ""},
      {"JpegIptc",
       [] {
         return test::WithAppSegment(
             Jpeg(), 13, test::PhotoshopApp13(test::PhotoshopIptc({test::IptcUtf8(), Name("Hafen")})));
       },
       "Hafen"},
      {"JpegIptcOverTwoSegments",
       [] {
         const TBytes resources = test::PhotoshopIptc({Abstract(std::string(300, 'y'))});
         const TBytes first(resources.begin(), resources.begin() + 100),
             rest(resources.begin() + 100, resources.end());
         return test::WithAppSegment(test::WithAppSegment(Jpeg(), 13, test::PhotoshopApp13(rest)), 13,
                                     test::PhotoshopApp13(first));
       },
       std::string(300, 'y')},
      {"JpegIptcBeyondTheBound",
       [] {
         // Resources of their own first, five segments' worth, past what is joined.
         TBytes jpeg =
             test::WithAppSegment(Jpeg(), 13, test::PhotoshopApp13(test::PhotoshopIptc({Name("Far")})));
         const TBytes filler = test::PhotoshopResource(0x0409, TBytes(60000, 7));
         for (int i = 0; i < 5; ++i)
           jpeg = test::WithAppSegment(jpeg, 13, test::PhotoshopApp13(filler));
         return jpeg;
       },
       ""},
      {"JpegOtherApp13",
       [] {
         TBytes other = test::BytesOf("Adobe_CM");
         other.resize(40, 1);
         return test::WithAppSegment(Jpeg(), 13, other);
       },
       ""},
      {"JpegExifDescription", [] { return test::WithApp1(Jpeg(), test::CaptionExifBlock("Gate")); }, "Gate"},
      {"PngXmp", [] { return PngWith(ItxtXmp(XmpTitle)); }, "Sunset"},
      {"PngCompressedTextLeftOut", [] { return PngWith(ItxtXmp(XmpTitle, 1)); }, ""},
      {"PngDamagedChunkLeftOut",
       [] {
         TBytes chunk = ItxtXmp(XmpTitle);
         chunk.back() ^= 1; // its CRC
         return PngWith(chunk);
       },
       ""},
      {"PngOversizedXmpLeftOut",
       [] {
         TBytes huge = XmpTitle;
         huge.resize(MaxKeptXmpBytes + 1, ' ');
         return PngWith(ItxtXmp(huge));
       },
       ""},
      {"PngExif",
       [] {
         const TBytes block = test::CaptionExifBlock("Gate");
         return test::PngBytes(test::TestPicture(8, 8), test::TPngKind::Rgb, {},
                               TBytes(block.begin() + 6, block.end()));
       },
       "Gate"},
      {"WebpXmp", [] { return test::WebpBytes(test::TestPicture(8, 8), false, {}, {}, XmpTitle); }, "Sunset"},
      {"WebpExifAndXmp",
       [] {
         const TBytes block = test::CaptionExifBlock("Gate");
         return test::WebpBytes(test::TestPicture(8, 8), true, {}, TBytes(block.begin() + 6, block.end()),
                                XmpTitle);
       },
       "Sunset"},
      {"HeifXmp",
       [] {
         test::THeifOptions options;
         options.Xmp = XmpTitle;
         TBytes bytes;
         return test::HeifBytes(test::TestPicture(64, 64), options, bytes) ? bytes : TBytes();
       },
       "Sunset"},
      {"HeifExifDescription",
       [] {
         test::THeifOptions options;
         const TBytes block = test::CaptionExifBlock("Gate");
         options.Tiff.assign(block.begin() + 6, block.end());
         TBytes bytes;
         return test::HeifBytes(test::TestPicture(64, 64), options, bytes) ? bytes : TBytes();
       },
       "Gate"},
  };
}

class CaptionFormatTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(CaptionFormatTest, TheHeaderCarriesIt) {
  const TFormatCase &c = GetParam();
  const TBytes bytes = c.Make();
  ASSERT_FALSE(bytes.empty()) << "no encoder for the format";
  const TImageHeader header = HeaderOf(bytes);
  EXPECT_EQ(header.Caption, c.Expected);
  EXPECT_EQ(header.Orientation, c.Orientation);
}

INSTANTIATE_TEST_SUITE_P(Formats, CaptionFormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

// The thumbnail's result carries what the header read.
TEST(CaptionFormat, TheThumbnailCarriesIt) {
  const TBytes bytes = test::WithAppSegment(Jpeg(), 1, test::XmpApp1(XmpTitle));
  const std::unique_ptr<TImageSource> source =
      OpenImageSource(TImageInput::Memory(bytes.data(), bytes.size()));
  ASSERT_TRUE(source);
  const TThumbnailResult result = MakeThumbnail(*source, "a.jpg", TThumbnailOptions{});
  ASSERT_TRUE(result.Ok);
  EXPECT_EQ(result.Caption, "Sunset");
}

} // namespace
} // namespace lorvane
