// A run changes the album all at once: stopped by a signal, killed, or out of disk space
// before its page is in place, while it makes the images or copies the originals, it leaves
// every file of the earlier album as it was, the copies and the record for --update included.
#include "RunHost.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "FileCopy.h"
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

struct TRunCase {
  const char *Name;
  TPageStyle Style;
  bool Update; // the next run is lorvane-make --update's
};
void PrintTo(const TRunCase &c, std::ostream *os) { *os << c.Name; }

// Where a run is stopped: after a photo (1-based, the last: before the page is finished), or
// as the copy of an original begins (1-based).
struct TStopPoint {
  bool Copying;
  int Index;
};
std::ostream &operator<<(std::ostream &os, const TStopPoint &point) {
  return os << (point.Copying ? "copying original " : "after photo ") << point.Index;
}

class RunWholeTest : public ::testing::TestWithParam<TRunCase> {
protected:
  // The earlier album of a.jpg, b.jpg, c.jpg and (where this machine's libheif writes one)
  // h.HEIC with its full-size JPEG beside the copy; then settings under which the next run
  // makes every image anew: another box, display size and title, and sources that changed,
  // so that every copy is made anew as well.
  void MakeEarlierAlbum() {
    F.Settings.PageStyle = GetParam().Style;
    const bool heif = WriteHeic(120, 90);
    if (heif) F.Entries.push_back({"h.HEIC", true});
    F.Run();
    Earlier = AllFiles(F.Out.Path());
    ASSERT_TRUE(Earlier.count("thumbnail/a.jpg"));
    ASSERT_TRUE(Earlier.count("picture/a.jpg"));
    ASSERT_TRUE(Earlier.count("thumbnail/.lorvane-state"));
    F.Settings.ThumbSizeX = F.Settings.ThumbSizeY = 30;
    F.Settings.DisplaySizeX = F.Settings.DisplaySizeY = 50;
    F.Settings.QualityOn = true; // also the images that keep their size
    F.Settings.QualityValue = 70;
    F.Settings.Title = "Second";
    test::MakeJpeg(F.Source / "a.jpg", 72, 54);
    test::MakeJpeg(F.Source / "b.jpg", 96, 128); // the largest copy of the three
    test::MakeJpeg(F.Source / "c.jpg", 66, 66);
    if (heif) WriteHeic(110, 100);
  }
  bool WriteHeic(int width, int height) {
    std::vector<uint8_t> heic;
    if (!test::HeifBytes(test::TestPicture(width, height), {}, heic)) return false;
    test::WriteBytes(F.Source / "h.HEIC", std::string(heic.begin(), heic.end()));
    return true;
  }
  // A run of the changed settings (--update where the case says so) with a host of its own,
  // whose calls count from 1, stopped by `stop` at the point.
  void RunAgain(const TStopPoint &point, const std::function<void()> &stop) {
    F.Host = test::TRecordingHost();
    if (point.Copying)
      F.Host.OnCopyProgress = [=](int index, int) {
        if (index == point.Index) stop();
      };
    else
      F.Host.OnProcessEvents = [=](int call) {
        if (call == point.Index) stop();
      };
    RunAgain();
  }
  void RunAgain() {
    RunGeneration(F.Entries, F.Source.Path(), F.Out.Path(), F.Settings, F.Host, F.Jobs, GetParam().Update);
  }
  // The points at which a stop is tried: after each photo, and as each copy begins (the one
  // under way then is cut short).
  std::vector<TStopPoint> StopPoints() const {
    std::vector<TStopPoint> points;
    for (const bool copying : {false, true})
      for (int index = 1; index <= int(F.Entries.size()); ++index)
        points.push_back({copying, index});
    return points;
  }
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
    for (const TStopPoint &point : StopPoints()) {
      SCOPED_TRACE(testing::Message() << "signal " << signal << " " << point);
      int stoppedBy = 0;
      try {
        RunAgain(point, [signal] { RequestStop(signal); });
      } catch (const ERunStopped &stopped) {
        stoppedBy = stopped.Signal;
        EXPECT_TRUE(stopped.EarlierPage);
      }
      ClearStopRequest();
      EXPECT_EQ(stoppedBy, signal);
      EXPECT_EQ(AllFiles(F.Out.Path()), Earlier);
    }
}

TEST_P(RunWholeTest, KilledRunLeavesTheEarlierAlbumAndOnlyLeftoversTheNextRunRemoves) {
  MakeEarlierAlbum();
  for (const TStopPoint &point : StopPoints()) {
    SCOPED_TRACE(testing::Message() << "killed " << point);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        RunAgain(point, [] { ::raise(SIGKILL); });
      } catch (...) {
      }
      ::_exit(0); // not killed: the parent sees a plain exit
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(AllFiles(F.Out.Path(), false), Earlier);
    if (point.Copying || point.Index > 1) {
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

// The largest file of the album but the copies of the originals and the record, which come
// after every image and the page.
size_t LargestBeforeTheCopies(const TFiles &files) {
  size_t largest = 0;
  for (const auto &[path, bytes] : files) {
    const bool copy = path.rfind("picture/", 0) == 0 && path.substr(path.size() - 9) != ".HEIC.jpg";
    if (!copy && fs::path(path).filename() != ".lorvane-state") largest = std::max(largest, bytes.size());
  }
  return largest;
}

size_t LargestCopy(const TFiles &files) {
  size_t largest = 0;
  for (const auto &[path, bytes] : files)
    if (path.rfind("picture/", 0) == 0 && bytes != "/" && path.substr(path.size() - 9) != ".HEIC.jpg")
      largest = std::max(largest, bytes.size());
  return largest;
}

// The file size limit stands in for a full disk: a write fails part-way through the run
// (EFBIG, as ENOSPC would), on an image after the first photo's were written, on the page
// after every image was, or on a copy after the page was written.
TEST_P(RunWholeTest, FullDiskEndsTheRunAndLeavesTheEarlierAlbum) {
  MakeNoisePng(F.Source / "n.png", 400, 300);
  F.Entries.push_back({"n.png", true});
  MakeEarlierAlbum();
  MakeNoisePng(F.Source / "n.png", 400, 301);  // so that --update copies it again too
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
  // The copy of the noise is larger than every file before it.
  ASSERT_GT(LargestCopy(made), LargestBeforeTheCopies(made));
  limits.push_back({"on a copy", LargestBeforeTheCopies(made)});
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
        F.Host = test::TRecordingHost();
        RunAgain();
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

// The room the file system has left, for a run that asks (statvfs's stand-in).
uint64_t RoomLeft = 0;
int ReportRoomLeft(const char *, struct statvfs *result) {
  *result = {};
  result->f_bsize = result->f_frsize = 1;
  result->f_bavail = RoomLeft;
  return 0;
}

// A copy that would need more room than is left ends the run before anything is replaced, and
// says what it needs and what is free: here a.jpg's copy fits and b.jpg's, the larger, does not.
TEST_P(RunWholeTest, CopyThatDoesNotFitEndsTheRunBeforeAnythingIsReplaced) {
  MakeEarlierAlbum();
  const uint64_t a = fs::file_size(F.Source / "a.jpg"), b = fs::file_size(F.Source / "b.jpg");
  ASSERT_LT(a, b);
  RoomLeft = a;
  const TFolderSpaceQuery earlier = SetFolderSpaceQuery(ReportRoomLeft);
  F.Host = test::TRecordingHost();
  std::string error = "(no error)";
  try {
    RunAgain();
  } catch (const EUserError &e) {
    error = e.what();
  }
  SetFolderSpaceQuery(earlier);
  EXPECT_EQ(error, CopyNoRoomText(F.Source / "b.jpg", F.Out / "picture", b, a));
  // b.jpg was asked about before it was measured.
  EXPECT_TRUE(F.Host.Called("AskReplace " + F.Out / "picture/b.jpg"));
  EXPECT_EQ(F.Host.Calls.back(), "EnableControls");
  EXPECT_EQ(AllFiles(F.Out.Path()), Earlier);
}

// A run that goes through puts every file of the new album in place with its page, the copies
// and the record included.
TEST_P(RunWholeTest, CompleteRunReplacesEveryFile) {
  MakeEarlierAlbum();
  F.Host = test::TRecordingHost();
  RunAgain();
  const TFiles now = AllFiles(F.Out.Path());
  EXPECT_EQ(TemporaryFiles(F.Out.Path()), 0);
  for (const auto &[path, bytes] : Earlier) {
    // The camera facts do not depend on the box or on these sources; the folders have no bytes.
    if (path == "thumbnail/photo-info.js" || bytes == "/") continue;
    SCOPED_TRACE(path);
    ASSERT_TRUE(now.count(path));
    EXPECT_NE(now.at(path), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, RunWholeTest,
    ::testing::Values(TRunCase{"Table", psTable, false}, TRunCase{"Gallery", psGallery, false},
                      TRunCase{"TableUpdate", psTable, true}, TRunCase{"GalleryUpdate", psGallery, true}),
    [](const ::testing::TestParamInfo<TRunCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
