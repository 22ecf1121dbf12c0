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

#include "ImagingTestSupport.h"
#include "JpegDecoder.h"
#include "JpegEncoder.h"
#include "JpegError.h"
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
