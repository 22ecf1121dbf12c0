#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "IccFixture.h"
#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "JpegError.h"
#include "JpegFileSource.h"
#include "JpegHeader.h"

namespace lorvane {
namespace {

using Bytes = std::vector<uint8_t>;

struct TReference {
  bool Ok = false;
  int Width = 0;
  int Height = 0;
  Bytes Exif;
};

// libjpeg's own header read (its stdio source reading every byte, APP1 kept by
// jpeg_save_markers); libjpeg calls only between setjmp and a jump.
bool LibjpegHeader(FILE *file, TReference &out, Bytes &exif) {
  jpeg_decompress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out.Width = int(cinfo.image_width);
  out.Height = int(cinfo.image_height);
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    if (m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      exif.assign(m->data, m->data + m->data_length);
      break;
    }
  jpeg_destroy_decompress(&cinfo);
  return true;
}

TReference Reference(const std::string &path) {
  TReference reference;
  FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return reference;
  Bytes exif;
  reference.Ok = LibjpegHeader(file, reference, exif);
  std::fclose(file);
  if (reference.Ok) reference.Exif = exif;
  return reference;
}

Bytes Segment(uint8_t marker, const Bytes &payload) {
  Bytes s = {0xFF, marker, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)};
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

Bytes Payload(const std::string &head, size_t size, uint8_t seed) {
  Bytes p(head.begin(), head.end());
  while (p.size() < size)
    p.push_back(uint8_t(seed + p.size() * 7));
  return p;
}

Bytes Exif(size_t size) { return Payload(std::string("Exif\0\0MM\0*", 10), size, 3); }
Bytes Xmp(size_t size) { return Payload("http://ns.adobe.com/xap/1.0/", size, 5); }

Bytes Photo() { return EncodeJpeg(test::PhotoLike(37, 23, 4), 90); }

// Segments inserted right after the start-of-image marker.
Bytes WithSegments(Bytes jpeg, const std::vector<Bytes> &segments) {
  size_t at = 2;
  for (const Bytes &s : segments) {
    jpeg.insert(jpeg.begin() + long(at), s.begin(), s.end());
    at += s.size();
  }
  return jpeg;
}

// Photographs carry a camera's Exif (up to 64 KiB with its preview), XMP, a colour profile
// in APP2 and comments.
Bytes Large() {
  std::vector<Bytes> segments = {Segment(0xE1, Exif(65533)), Segment(0xE1, Xmp(40000))};
  for (int i = 0; i < 6; ++i)
    segments.push_back(Segment(0xE2, Payload("ICC_PROFILE", 65533, uint8_t(i))));
  segments.push_back(Segment(0xFE, Payload("comment", 30000, 9)));
  return WithSegments(Photo(), segments);
}

Bytes Cut(Bytes jpeg, size_t size) {
  jpeg.resize(size);
  return jpeg;
}

size_t Find(const Bytes &jpeg, uint8_t marker) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
  return 0;
}

struct THeaderCase {
  const char *Name;
  std::function<Bytes()> Make;
};
// The case's name in test names and failure messages.
void PrintTo(const THeaderCase &c, std::ostream *os) { *os << c.Name; }

class JpegHeaderTest : public ::testing::TestWithParam<THeaderCase> {};

// The reader that seeks past segments gives what libjpeg reading every byte gives: the
// same size or the same refusal, and the same Exif bytes.
TEST_P(JpegHeaderTest, ReadsWhatLibjpegReadsByteByByte) {
  test::TTempFolder folder;
  const Bytes bytes = GetParam().Make();
  const std::string path = folder.File("a.jpg");
  test::WriteBytes(path, bytes);
  const TReference expected = Reference(path);

  int width = -1, height = -1;
  EXPECT_EQ(ReadJpegSize(TImageInput::File(path), width, height), expected.Ok);
  if (expected.Ok) {
    EXPECT_EQ(width, expected.Width);
    EXPECT_EQ(height, expected.Height);
  }
  for (const TImageInput &input : {TImageInput::File(path), TImageInput::Memory(bytes.data(), bytes.size())})
    for (const bool withExif : {false, true}) {
      TJpegHeader header;
      EXPECT_EQ(ReadJpegHeader(input, header, withExif), expected.Ok)
          << (input.Path.empty() ? "memory" : "file") << ", Exif " << withExif;
      EXPECT_EQ(header.Width, expected.Width);
      EXPECT_EQ(header.Height, expected.Height);
      EXPECT_EQ(header.Exif, withExif ? expected.Exif : Bytes());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegHeaderTest,
    ::testing::Values(
        THeaderCase{"Plain", Photo}, THeaderCase{"LargeSegments", Large},
        THeaderCase{"XmpBeforeExif",
                    [] {
                      return WithSegments(Photo(), {Segment(0xE1, Xmp(500)), Segment(0xE1, Exif(3000))});
                    }},
        THeaderCase{"TwoExifKeepsTheFirst",
                    [] {
                      return WithSegments(Photo(), {Segment(0xE1, Exif(300)), Segment(0xE1, Exif(900))});
                    }},
        THeaderCase{"ShortApp1",
                    [] {
                      return WithSegments(Photo(), {Segment(0xE1, Bytes{'E', 'x'})});
                    }},
        THeaderCase{"SegmentsBeforeTheFrame",
                    [] {
                      Bytes jpeg = Photo();
                      const Bytes com = Segment(0xFE, Payload("late", 60000, 1));
                      jpeg.insert(jpeg.begin() + long(Find(jpeg, 0xC0)), com.begin(), com.end());
                      return jpeg;
                    }},
        THeaderCase{"CutInsideASegment", [] { return Cut(Large(), 2 + 65537 + 20000); }},
        THeaderCase{"CutInsideTheExif", [] { return Cut(Large(), 30000); }},
        THeaderCase{"CutRightAfterTheSegments",
                    [] {
                      const Bytes jpeg = Large();
                      return Cut(jpeg, Find(jpeg, 0xDB));
                    }},
        THeaderCase{"LengthPastTheEnd",
                    [] {
                      Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE3, 0xFF, 0xFF};
                      jpeg.resize(5000, 0x55);
                      return jpeg;
                    }},
        THeaderCase{"LengthBelowTwo",
                    [] {
                      return WithSegments(Photo(), {Bytes{0xFF, 0xE4, 0x00, 0x01}});
                    }},
        THeaderCase{"CutInTheScan",
                    [] {
                      const Bytes jpeg = Large();
                      return Cut(jpeg, jpeg.size() - 200);
                    }},
        THeaderCase{"OnlyStartOfImage",
                    [] {
                      return Bytes{0xFF, 0xD8};
                    }},
        THeaderCase{"NotAJpeg", [] { return Payload("GIF89a", 70000, 2); }}),
    [](const auto &info) { return std::string(info.param.Name); });

// What the header read keeps of the APP2 segments: the parts of one profile within its bound,
// nothing of segments that cannot join into one, whatever their number and size.
bool KeepParts(const Bytes &jpeg, TIccParts &parts) {
  jpeg_decompress_struct cinfo{};
  TJpegErrorManager error;
  cinfo.err = InstallJpegErrorManager(error);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  UseJpegMemorySource(cinfo, jpeg.data(), jpeg.size());
  KeepIccProfileParts(cinfo, parts);
  const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

// An APP2 profile part as a writer may announce it, whatever the data.
Bytes IccPart(unsigned number, unsigned count, size_t dataBytes) {
  Bytes payload = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, uint8_t(number), uint8_t(count)};
  payload.resize(14 + dataBytes, uint8_t(number));
  return Segment(0xE2, payload);
}

// A profile of the given size whose header states it: it looks whole.
Bytes ProfileOfSize(size_t size) {
  Bytes profile = test::MakeRgbProfile(test::TRgbProfile::AdobeRgb);
  profile.resize(size, 0x5A);
  for (int i = 0; i < 4; ++i)
    profile[size_t(i)] = uint8_t(size >> (24 - 8 * i));
  return profile;
}

struct TIccBoundCase {
  const char *Name;
  std::function<Bytes()> Make;
  size_t Profile;  // bytes of the profile read; 0: none
  size_t MostKept; // bytes of profile parts the header read may hold
};
void PrintTo(const TIccBoundCase &c, std::ostream *os) { *os << c.Name; }

class IccBoundTest : public ::testing::TestWithParam<TIccBoundCase> {};

TEST_P(IccBoundTest, KeepsOnlyWhatJoinsIntoOneProfileWithinTheBound) {
  const Bytes jpeg = GetParam().Make();
  TIccParts parts;
  ASSERT_TRUE(KeepParts(jpeg, parts));
  EXPECT_LE(parts.Bytes, GetParam().MostKept);
  size_t held = 0;
  for (const Bytes &part : parts.Parts)
    held += part.capacity();
  EXPECT_LE(held, GetParam().MostKept);

  TJpegHeader header;
  ASSERT_TRUE(ReadFullJpegHeader(nullptr, TImageInput::Memory(jpeg.data(), jpeg.size()), header));
  EXPECT_EQ(header.Icc.size(), GetParam().Profile);
}

constexpr size_t PartBytes = 65519; // the most one APP2 segment holds

INSTANTIATE_TEST_SUITE_P(
    Segments, IccBoundTest,
    ::testing::Values(
        // 16,384 empty APP2 segments, then a profile in two parts: only the profile is held.
        TIccBoundCase{"EmptySegmentsThenAProfile",
                      [] {
                        const Bytes profile = ProfileOfSize(3000);
                        std::vector<Bytes> empty(16384, Segment(0xE2, {}));
                        return test::WithIcc(WithSegments(Photo(), empty), profile, 2);
                      },
                      3000, 3000},
        TIccBoundCase{"OtherApp2SegmentsAreNotHeld",
                      [] {
                        std::vector<Bytes> other(64, Segment(0xE2, Payload("MPF", 65533, 1)));
                        return WithSegments(Photo(), other);
                      },
                      0, 0},
        // One part announced again and again: damaged at its second coming, nothing held.
        TIccBoundCase{"PartRepeated",
                      [] {
                        std::vector<Bytes> parts(200, IccPart(1, 2, PartBytes));
                        return WithSegments(Photo(), parts);
                      },
                      0, 0},
        TIccBoundCase{
            "CountChanges",
            [] {
              return WithSegments(Photo(), {IccPart(1, 3, 1000), IccPart(2, 4, 1000), IccPart(3, 3, 1000)});
            },
            0, 0},
        TIccBoundCase{"PartBeyondTheCount",
                      [] {
                        return WithSegments(Photo(), {IccPart(1, 2, 1000), IccPart(3, 2, 1000)});
                      },
                      0, 0},
        // 255 parts of the largest size announce 16.7 MB: the parts beyond the bound are not read.
        TIccBoundCase{"OverTheBound",
                      [] {
                        std::vector<Bytes> parts;
                        for (unsigned i = 1; i <= 255; ++i)
                          parts.push_back(IccPart(i, 255, PartBytes));
                        return WithSegments(Photo(), parts);
                      },
                      0, MaxIccProfileBytes},
        TIccBoundCase{"LargestProfileRead",
                      [] { return test::WithIcc(Photo(), ProfileOfSize(MaxIccProfileBytes), 65); },
                      MaxIccProfileBytes, MaxIccProfileBytes}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(JpegHeader, EmptyOrMissingFileIsNoHeader) {
  test::TTempFolder folder;
  test::WriteBytes(folder.File("empty.jpg"), {});
  TJpegHeader header;
  EXPECT_FALSE(ReadJpegHeader(TImageInput::File(folder.File("empty.jpg")), header, true));
  EXPECT_FALSE(ReadJpegHeader(TImageInput::File(folder.File("missing.jpg")), header, true));
  EXPECT_FALSE(ReadJpegHeader(TImageInput::Memory(nullptr, 0), header, true));
}

// The decoder reads files through the same source: large segments are passed by seeking,
// and the rows are libjpeg's own.
TEST(JpegHeader, DecoderReadsAFileWithLargeSegmentsAsLibjpegDoes) {
  test::TTempFolder folder;
  const Bytes jpeg = Large();
  test::WriteBytes(folder.File("a.jpg"), jpeg);
  TBitmap24 decoded;
  ASSERT_TRUE(DecodeJpegBitmap(TImageInput::File(folder.File("a.jpg")), decoded));
  EXPECT_EQ(decoded, test::DecodeWithLibjpeg(jpeg));
  test::WriteBytes(folder.File("cut.jpg"), Cut(jpeg, jpeg.size() - 200));
  EXPECT_FALSE(DecodeJpegBitmap(TImageInput::File(folder.File("cut.jpg")), decoded));
}

} // namespace
} // namespace lorvane
