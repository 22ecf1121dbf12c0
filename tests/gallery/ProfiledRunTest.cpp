// A whole run over photos with colour profiles: each thumbnail carries its source's profile
// bytes; a damaged profile is left out and the run goes on.
#include "RunHost.h"

#include <gtest/gtest.h>

#include "IccFixture.h"
#include "JpegEncoder.h"
#include "RunFixture.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

TEST(ProfiledRun, ThumbnailsCarryTheirSourcesProfiles) {
  for (int jobs : {1, 2}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    test::TRunFixture f;
    f.Jobs = jobs;
    const std::vector<uint8_t> adobe = test::MakeRgbProfile(test::TRgbProfile::AdobeRgb);
    const std::vector<uint8_t> p3 = test::MakeRgbProfile(test::TRgbProfile::DisplayP3);
    const auto write = [&](const char *name, const std::vector<uint8_t> &bytes) {
      test::WriteBytes(f.Source / name, std::string(bytes.begin(), bytes.end()));
    };
    const std::vector<uint8_t> photo = EncodeJpeg(test::Gradient(), 90);
    write("adobe.jpg", test::WithIcc(photo, adobe, 1));
    write("p3.jpg", test::WithIcc(photo, p3, 2));
    write("damaged.jpg", test::WithIcc(photo, p3, 2, test::TIccDamage::SecondMarkerMissing));
    write("plain.jpg", photo);
    f.Entries = {{"adobe.jpg", true}, {"p3.jpg", true}, {"damaged.jpg", true}, {"plain.jpg", true}};
    EXPECT_EQ(f.RunError(), "(no error)");
    const auto icc = [&](const char *name) {
      const std::string bytes = test::ReadBytes(f.Out / (std::string("thumbnail/") + name));
      return test::ReadIcc(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    EXPECT_EQ(icc("adobe.jpg"), adobe);
    EXPECT_EQ(icc("p3.jpg"), p3);
    EXPECT_TRUE(icc("damaged.jpg").empty());
    EXPECT_TRUE(icc("plain.jpg").empty());
    EXPECT_EQ(test::ReadBytes(f.Out / "thumbnail/damaged.jpg"),
              test::ReadBytes(f.Out / "thumbnail/plain.jpg"));
  }
}

} // namespace
} // namespace lorvane
