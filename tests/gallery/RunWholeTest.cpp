// A run changes the album all at once: stopped by a signal, killed, or out of disk space
// before its page is in place, it leaves every file of the earlier album as it was.
#include "RunHost.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "FormatFixture.h"
#include "OutputGuard.h"
#include "RunFixture.h"
#include "StopRequest.h"
#include "TempFiles.h"
#include "UserError.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::TRunFixture;
using TFiles = std::map<std::string, std::string>;

// Every file and folder under root with its bytes, the record for --update included.
// withTemporary false: Lorvane's temporary files are left out.
TFiles AllFiles(const std::string &root, bool withTemporary = true) {
  TFiles files;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(entry.path(), root).string();
    if (!withTemporary && IsLorvaneTempName(entry.path().filename().string())) continue;
    files[path] = entry.is_directory() ? "/" : test::ReadBytes(entry.path().string());
  }
  return files;
}

// The temporary files among them.
int TemporaryFiles(const std::string &root) {
  int n = 0;
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root))
    n += IsLorvaneTempName(entry.path().filename().string()) ? 1 : 0;
  return n;
}

struct TStyleCase {
  const char *Name;
  TPageStyle Style;
};
void PrintTo(const TStyleCase &c, std::ostream *os) { *os << c.Name; }

class RunWholeTest : public ::testing::TestWithParam<TStyleCase> {
protected:
  // The earlier album of a.jpg, b.jpg, c.jpg and (where this machine's libheif writes one)
  // h.HEIC with its full-size JPEG beside the copy; then settings under which the next run
  // makes every image anew: another box, display size and title.
  void MakeEarlierAlbum() {
    F.Settings.PageStyle = GetParam().Style;
    std::vector<uint8_t> heic;
    if (test::HeifBytes(test::TestPicture(120, 90), {}, heic)) {
      test::WriteBytes(F.Source / "h.HEIC", std::string(heic.begin(), heic.end()));
      F.Entries.push_back({"h.HEIC", true});
    }
    F.Run();
    Earlier = AllFiles(F.Out.Path());
    ASSERT_TRUE(Earlier.count("thumbnail/a.jpg"));
    F.Settings.ThumbSizeX = F.Settings.ThumbSizeY = 30;
    F.Settings.DisplaySizeX = F.Settings.DisplaySizeY = 50;
    F.Settings.QualityOn = true; // also the images that keep their size
    F.Settings.QualityValue = 70;
    F.Settings.Title = "Second";
  }
  // A run of the changed settings with a host of its own, whose calls count from 1.
  void RunAgain(const std::function<void(int)> &onProcessEvents) {
    F.Host = test::TRecordingHost();
    F.Host.OnProcessEvents = onProcessEvents;
    F.Run();
  }
  // The steps of the walk at which a stop is tried: after each photo (the last: before the
  // page is finished).
  int StopPoints() const { return int(F.Entries.size()); }
  // What the next run's clean-up removes.
  void CleanUp() {
    RemoveRunLeftovers(F.Out.Path(), PlanRunOutputs(F.Entries, F.Out.Path(), F.Settings), F.Settings);
  }

  TRunFixture F;
  TFiles Earlier;
};

TEST_P(RunWholeTest, StopRequestLeavesTheEarlierAlbum) {
  MakeEarlierAlbum();
  for (const int signal : {SIGINT, SIGTERM})
    for (int point = 1; point <= StopPoints(); ++point) {
      SCOPED_TRACE(testing::Message() << "signal " << signal << " after photo " << point);
      int stoppedBy = 0;
      try {
        RunAgain([&](int call) {
          if (call == point) RequestStop(signal);
        });
      } catch (const ERunStopped &stopped) {
        stoppedBy = stopped.Signal;
        EXPECT_FALSE(stopped.PageWritten);
      }
      ClearStopRequest();
      EXPECT_EQ(stoppedBy, signal);
      EXPECT_EQ(AllFiles(F.Out.Path()), Earlier);
    }
}

TEST_P(RunWholeTest, KilledRunLeavesTheEarlierAlbumAndOnlyLeftoversTheNextRunRemoves) {
  MakeEarlierAlbum();
  for (int point = 1; point <= StopPoints(); ++point) {
    SCOPED_TRACE(testing::Message() << "killed after photo " << point);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        RunAgain([&](int call) {
          if (call == point) ::raise(SIGKILL);
        });
      } catch (...) {
      }
      ::_exit(0); // not killed: the parent sees a plain exit
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(AllFiles(F.Out.Path(), false), Earlier);
    if (point > 1) {
      EXPECT_GT(TemporaryFiles(F.Out.Path()), 0); // images written, not in place
    }
    CleanUp();
    EXPECT_EQ(AllFiles(F.Out.Path()), Earlier);
  }
}

// A picture of noise: its images are larger than those of the smooth test photos.
void MakeNoisePng(const std::string &path, int width, int height) {
  test::TRgbaPicture picture{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  uint32_t state = 12345;
  for (size_t i = 0; i < picture.Rgba.size(); ++i) {
    state = state * 1103515245u + 12345u;
    picture.Rgba[i] = i % 4 == 3 ? 255 : uint8_t(state >> 16);
  }
  const std::vector<uint8_t> png = test::PngBytes(picture, test::TPngKind::Rgb);
  test::WriteBytes(path, std::string(png.begin(), png.end()));
}

// The largest image the run writes before its page (thumbnails, high-density thumbnails,
// display images, the full-size JPEG beside a copy) of the sources whose names start with
// prefix.
size_t LargestImage(const TFiles &files, const std::string &prefix) {
  size_t largest = 0;
  for (const auto &[path, bytes] : files) {
    const std::string name = fs::path(path).filename().string();
    const bool image = path.rfind("thumbnail/", 0) == 0
                           ? name != ".lorvane-state" && bytes != "/"
                           : path.size() > 9 && path.substr(path.size() - 9) == ".HEIC.jpg";
    if (image && name.rfind(prefix, 0) == 0) largest = std::max(largest, bytes.size());
  }
  return largest;
}

// The file size limit stands in for a full disk: a write fails part-way through the run
// (EFBIG, as ENOSPC would), on an image after the first photo's were written, or on the page
// after every image was.
TEST_P(RunWholeTest, FullDiskEndsTheRunAndLeavesTheEarlierAlbum) {
  MakeNoisePng(F.Source / "n.png", 400, 300);
  F.Entries.push_back({"n.png", true});
  MakeEarlierAlbum();
  F.Settings.Comment = std::string(4000, 'c'); // the page larger than any image
  // The sizes of the new album's files, from a run elsewhere.
  test::TTempFolder elsewhere;
  RunGeneration(F.Entries, F.Source.Path(), elsewhere.Path(), F.Settings, F.Host, 1);
  const TFiles made = AllFiles(elsewhere.Path());
  const size_t page = made.at("thumbnail.htm").size();
  std::vector<std::pair<const char *, size_t>> limits;
  // a.jpg's images fit and n.png's do not: so in the gallery style, whose images of noise
  // are large.
  if (LargestImage(made, "n.png") > LargestImage(made, "a.jpg"))
    limits.push_back({"on an image", LargestImage(made, "a.jpg")});
  ASSERT_GT(page, LargestImage(made, ""));
  limits.push_back({"on the page", LargestImage(made, "")});
  for (const auto &[label, limit] : limits) {
    SCOPED_TRACE(label);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
      ::setrlimit(RLIMIT_FSIZE, &fileSize);
      int outcome = 2; // no error
      try {
        RunAgain(nullptr);
      } catch (const EUserError &e) {
        outcome = std::string(e.what()).find(F.Out.Path()) != std::string::npos ? 0 : 1;
      } catch (...) {
        outcome = 3;
      }
      ::_exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(AllFiles(F.Out.Path()), Earlier);
  }
}

// A run that goes through puts every image of the new album in place with its page.
TEST_P(RunWholeTest, CompleteRunReplacesEveryImage) {
  MakeEarlierAlbum();
  F.Run();
  const TFiles now = AllFiles(F.Out.Path());
  EXPECT_EQ(TemporaryFiles(F.Out.Path()), 0);
  for (const auto &[path, bytes] : Earlier) {
    // The copies, the full-size JPEG and the camera facts do not depend on the box; the folders
    // have no bytes.
    if (path.rfind("picture/", 0) == 0 || path == "thumbnail/photo-info.js" || bytes == "/") continue;
    SCOPED_TRACE(path);
    ASSERT_TRUE(now.count(path));
    EXPECT_NE(now.at(path), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, RunWholeTest,
                         ::testing::Values(TStyleCase{"Table", psTable}, TStyleCase{"Gallery", psGallery}),
                         [](const ::testing::TestParamInfo<TStyleCase> &info) {
                           return std::string(info.param.Name);
                         });

} // namespace
} // namespace lorvane
