// The gallery page of thousands of photos stays light: its size and its elements a photo.
#include "GalleryPageWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace lorvane {
namespace {

// Camera-like photos: 12-character names, landscape and portrait, a date taken, a few MB.
TThumbEntry CameraPhoto(int i) {
  TThumbEntry e;
  char name[16];
  std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
  e.FileName = e.ImageName = e.LinkName = name;
  e.Position = i;
  const bool portrait = i % 4 == 3;
  e.ImageWidth = portrait ? 3024 : 4032;
  e.ImageHeight = portrait ? 4032 : 3024;
  e.ThumbWidth = portrait ? 112 : 200;
  e.ThumbHeight = 150;
  e.FileSize = 2500000 + i * 1000;
  e.DateTaken = "2024:05:03 14:22:10";
  return e;
}

TEST(GalleryPageWeight, TwoThousandPhotosTakeAtMost345KBAndThreeElementsEach) {
  constexpr int kPhotos = 2000;
  test::TTempFolder folder;
  TAlbumSettings s;
  s.PageStyle = psGallery;
  s.Title = "Summer";
  std::filesystem::create_directory(folder / "thumbnail"); // for the camera facts
  TGalleryPageWriter writer(s, lgEnglish);
  writer.Begin(folder / "page.htm");
  for (int i = 1; i <= kPhotos; ++i)
    writer.WriteEntry(CameraPhoto(i));
  writer.Finish(kPhotos);
  writer.Place();
  const std::string page = test::ReadBytes(folder / "page.htm");
  // About 160 bytes a photo: the display image's link, the thumbnail, its shape and the
  // caption's four lines are what the page without script needs.
  EXPECT_LE(page.size(), 345000u);

  const size_t from = page.find("<div class=\"grid\""), to = page.find("</div>\n</main>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  size_t elements = 0;
  for (size_t at = page.find('<', from + 1); at < to; at = page.find('<', at + 1))
    if (std::isalpha((unsigned char)page[at + 1]) != 0) ++elements;
  EXPECT_LE(elements, size_t(3 * kPhotos)) << "elements in the list of photos";
}

} // namespace
} // namespace lorvane
