// A whole run over a photo tagged to be turned a quarter: the too-small rule, the
// thumbnail and the page use the picture as it is seen; the copy is the file as it was.
#include "RunHost.h"

#include <gtest/gtest.h>

#include "ExifFixture.h"
#include "JpegEncoder.h"
#include "RunFixture.h"

namespace lorvane {
namespace {

TEST(OrientedRun, PortraitPhotoIsKeptSizedAndLinkedAsItIsSeen) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    test::TRunFixture f;
    f.Jobs = jobs;
    // Stored 80 x 50, seen 50 x 80: larger than a 40 x 60 box only as it is seen.
    const std::vector<uint8_t> jpeg = test::WithApp1(
        EncodeJpeg(test::CornerMarks(80, 50, test::TCorner::BottomLeft, test::TCorner::TopLeft), 95),
        test::ExifBlock(6));
    test::WriteBytes(f.Source / "p.jpg", std::string(jpeg.begin(), jpeg.end()));
    f.Settings.ThumbSizeX = 40;
    f.Settings.ThumbSizeY = 60;
    f.Settings.CopyOriginals = true;
    f.Entries = {{"p.jpg", true}};
    const TRunSummary summary = f.Run();
    EXPECT_TRUE(summary.Copied);
    EXPECT_EQ(test::TRunFixture::JpegSize(f.Out / "thumbnail/p.jpg"), "37x60");
    EXPECT_EQ(test::ReadBytes(f.Out / "picture/p.jpg"), test::ReadBytes(f.Source / "p.jpg"));
    const std::string page = f.Page();
    EXPECT_NE(page.find(R"(<IMG SRC="thumbnail/p.jpg" ALT="[p.jpg]" WIDTH="37" HEIGHT="60" BORDER="1">)"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<BR>p.jpg<BR>50\x81\x7E"
                        "80<BR>"),
              std::string::npos)
        << page;
  }
}

} // namespace
} // namespace lorvane
