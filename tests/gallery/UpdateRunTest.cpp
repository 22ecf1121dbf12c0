// Runs with update on: after each kind of change the album must be, byte for byte, the one a
// full run makes into a fresh folder, and only what changed may be made again.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>

#include "RunFixture.h"
#include "Thumbnail.h"
#include "UpdateState.h"
#include "UserError.h"

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TRunFixture;
using test::WriteBytes;

timespec ModifiedTime(const std::string &path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

void SetModifiedTime(const std::string &path, timespec time) {
  const timespec times[2] = {time, time};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A JPEG of the given size whose file has exactly `bytes` bytes and other pixels than
// MakeJpeg's: encoded small enough, then padded after its end marker, which decoders ignore.
std::string JpegOfFileSize(int width, int height, size_t bytes) {
  TBitmap24 bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x)
      bitmap.Row(y)[x] = uint8_t(255 - (x * 7 + y * 3) % 256);
  for (int quality = 90; quality > 0; quality -= 5) {
    std::vector<uint8_t> jpeg = EncodeThumbnail(bitmap, quality);
    if (jpeg.size() <= bytes) {
      jpeg.resize(bytes, 0);
      return std::string(jpeg.begin(), jpeg.end());
    }
  }
  ADD_FAILURE() << "no JPEG of " << bytes << " bytes";
  return {};
}

struct TCounts {
  int Made, Reused, CopiesMade, CopiesReused;
  bool operator==(const TCounts &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TCounts &c) {
  return os << "made " << c.Made << ", reused " << c.Reused << "; copies made " << c.CopiesMade << ", reused "
            << c.CopiesReused;
}

TCounts CountsOf(const TRunSummary &s) { return {s.Made, s.Reused, s.CopiesMade, s.CopiesReused}; }

struct TChangeCase {
  const char *Name;
  // Before the first run (entries, settings of both runs).
  std::function<void(TRunFixture &)> Before;
  // Between the full run and the update: sources, settings, the output folder.
  std::function<void(TRunFixture &)> Change;
  TCounts Expected; // of the update run
  // Files the update leaves from the first run that a run into a fresh folder does not make.
  std::set<std::string> Leftovers;
};

void PrintTo(const TChangeCase &c, std::ostream *os) { *os << c.Name; }

std::string StatePath(const TRunFixture &f) {
  return f.Out / (std::string("thumbnail/") + UpdateStateFileName);
}

const TChangeCase ChangeCases[] = {
    {"NothingChanged", nullptr, nullptr, {0, 3, 0, 3}, {}},
    // Renamed into place: the inode differs (and the time, set back an hour).
    {"SourceReplacedSameSizeOlderTime",
     nullptr,
     [](TRunFixture &f) {
       const std::string a = f.Source / "a.jpg";
       timespec older = ModifiedTime(a);
       older.tv_sec -= 3600;
       WriteBytes(f.Source / "new.tmp", JpegOfFileSize(64, 48, ReadBytes(a).size()));
       SetModifiedTime(f.Source / "new.tmp", older);
       std::filesystem::rename(f.Source / "new.tmp", a);
     },
     {1, 2, 1, 2},
     {}},
    // Written over in place and its modification time put back to the nanosecond: size, time
    // and inode are as recorded, only the change time tells.
    {"SourceRewrittenInPlaceTimePutBack",
     nullptr,
     [](TRunFixture &f) {
       const std::string b = f.Source / "b.jpg";
       const timespec was = ModifiedTime(b);
       WriteBytes(b, JpegOfFileSize(48, 64, ReadBytes(b).size()));
       SetModifiedTime(b, was);
     },
     {1, 2, 1, 2},
     {}},
    {"SourceTouched",
     nullptr,
     [](TRunFixture &f) {
       SetModifiedTime(f.Source / "c.jpg", timespec{1000000000, 5});
     },
     {1, 2, 1, 2},
     {}},
    {"SourceRemovedFromTheFolder",
     nullptr,
     [](TRunFixture &f) {
       std::filesystem::remove(f.Source / "b.jpg");
       f.Entries = {{"a.jpg", true}, {"c.jpg", true}};
     },
     {0, 2, 0, 2},
     {"thumbnail/b.jpg", "picture/b.jpg"}},
    {"PhotoAdded",
     nullptr,
     [](TRunFixture &f) {
       test::MakeJpeg(f.Source / "d.jpg", 80, 50);
       f.Entries.push_back({"d.jpg", true});
     },
     {1, 3, 1, 3},
     {}},
    {"ListOrderChanged",
     nullptr,
     [](TRunFixture &f) {
       f.Entries = {{"c.jpg", true}, {"x.jpg", false}, {"a.jpg", true}, {"b.jpg", true}};
     },
     {0, 3, 0, 3},
     {}},
    {"BoxChanged", nullptr, [](TRunFixture &f) { f.Settings.ThumbSizeY = 45; }, {3, 0, 0, 3}, {}},
    {"QualityChanged",
     nullptr,
     [](TRunFixture &f) {
       f.Settings.QualityOn = true;
       f.Settings.QualityValue = 55;
     },
     {3, 0, 0, 3},
     {}},
    {"SharpeningChanged", nullptr, [](TRunFixture &f) { f.Settings.SharpenOn = true; }, {3, 0, 0, 3}, {}},
    {"PageOptionsChanged",
     nullptr,
     [](TRunFixture &f) {
       f.Settings.Columns = 2;
       f.Settings.Title = "Other";
     },
     {0, 3, 0, 3},
     {}},
    {"ThumbnailDeleted",
     nullptr,
     [](TRunFixture &f) { std::filesystem::remove(f.Out / "thumbnail/a.jpg"); },
     {1, 2, 0, 3},
     {}},
    // Same size, time put back: the change time and inode still tell.
    {"ThumbnailEditedInPlace",
     nullptr,
     [](TRunFixture &f) {
       const std::string thumb = f.Out / "thumbnail/b.jpg";
       const timespec was = ModifiedTime(thumb);
       std::string bytes = ReadBytes(thumb);
       bytes[bytes.size() / 2] ^= 0x55;
       WriteBytes(thumb, bytes);
       SetModifiedTime(thumb, was);
     },
     {1, 2, 0, 3},
     {}},
    // The gallery page's other images of a photo count as its thumbnail does.
    {"DisplayImageEmptied",
     [](TRunFixture &f) { f.Settings.PageStyle = psGallery; },
     [](TRunFixture &f) { WriteBytes(f.Out / "thumbnail/display/a.jpg", ""); },
     {1, 2, 0, 3},
     {}},
    {"HighDensityThumbnailReplacedByAnotherPhotos",
     [](TRunFixture &f) { f.Settings.PageStyle = psGallery; },
     [](TRunFixture &f) {
       std::filesystem::copy_file(f.Out / "thumbnail/2x/c.jpg", f.Out / "thumbnail/2x/b.jpg",
                                  std::filesystem::copy_options::overwrite_existing);
     },
     {1, 2, 0, 3},
     {}},
    // The images of the former format go: the album is the one a full run makes.
    {"GalleryImageFormatChanged",
     [](TRunFixture &f) { f.Settings.PageStyle = psGallery; },
     [](TRunFixture &f) { f.Settings.GalleryImageFormat = gfWebp; },
     {3, 0, 0, 3},
     {}},
    {"CopyDeleted",
     nullptr,
     [](TRunFixture &f) { std::filesystem::remove(f.Out / "picture/c.jpg"); },
     {0, 3, 1, 2},
     {}},
    {"CopyTouched",
     nullptr,
     [](TRunFixture &f) {
       SetModifiedTime(f.Out / "picture/a.jpg", timespec{1000000000, 0});
     },
     {0, 3, 1, 2},
     {}},
    {"StateTruncated",
     nullptr,
     [](TRunFixture &f) {
       const std::string state = ReadBytes(StatePath(f));
       WriteBytes(StatePath(f), state.substr(0, state.size() / 2));
     },
     {3, 0, 3, 0},
     {}},
    {"StateWithoutItsEndLine",
     nullptr,
     [](TRunFixture &f) {
       const std::string state = ReadBytes(StatePath(f));
       WriteBytes(StatePath(f), state.substr(0, state.rfind("end\t")));
     },
     {3, 0, 3, 0},
     {}},
    {"StateGarbage",
     nullptr,
     [](TRunFixture &f) { WriteBytes(StatePath(f), "\x89PNG\r\n\x1a\n\t\t\\"); },
     {3, 0, 3, 0},
     {}},
    {"StateOfAnotherVersion",
     nullptr,
     [](TRunFixture &f) {
       std::string state = ReadBytes(StatePath(f));
       state.replace(0, state.find('\n'), "lorvane-state\t1");
       WriteBytes(StatePath(f), state);
     },
     {3, 0, 3, 0},
     {}},
    {"StateNumberDamaged",
     nullptr,
     [](TRunFixture &f) {
       std::string state = ReadBytes(StatePath(f));
       state.replace(state.find("\nstill\t") + 14, 1, "x");
       WriteBytes(StatePath(f), state);
     },
     {3, 0, 3, 0},
     {}},
    // The record's item was of another kind: what was made of it is not what is planned now.
    {"RecordOfAnotherKind",
     nullptr,
     [](TRunFixture &f) {
       std::string state = ReadBytes(StatePath(f));
       state.replace(state.find("\nstill\tb.jpg\t"), 7, "\nvideo\t");
       WriteBytes(StatePath(f), state);
     },
     {1, 2, 0, 3},
     {}},
    {"StateMissing",
     nullptr,
     [](TRunFixture &f) { std::filesystem::remove(StatePath(f)); },
     {3, 0, 3, 0},
     {}},
    // The first run skipped it as too small and copied the others, which the page shows.
    {"SkippedImageFixed",
     [](TRunFixture &f) {
       f.Entries.push_back({"edge.jpg", true});
     },
     [](TRunFixture &f) { test::MakeJpeg(f.Source / "edge.jpg", 70, 60); },
     {1, 3, 1, 3},
     {}},
    {"UnreadableImageFixed",
     [](TRunFixture &f) {
       f.Entries.push_back({"bad.jpg", true});
     },
     [](TRunFixture &f) { test::MakeJpeg(f.Source / "bad.jpg", 70, 60); },
     {1, 3, 1, 3},
     {}}, // an unreadable image does not stop the copy: its own is made again
    {"NamesWithTabsAndLineBreaks",
     [](TRunFixture &f) {
       for (const char *name : {"tab\there.jpg", "line\nbreak.jpg", "back\\slash.jpg"}) {
         test::MakeJpeg(f.Source / name, 50, 70);
         f.Entries.push_back({name, true});
       }
     },
     nullptr,
     {0, 6, 0, 6},
     {}},
};

class UpdateRunTest : public ::testing::TestWithParam<TChangeCase> {};

// Every file under root but the record, with its bytes.
std::map<std::string, std::string> Album(const std::string &root) {
  std::map<std::string, std::string> files;
  for (const std::string &path : test::ListTree(root))
    files[path] = path.back() == '/' ? "/" : ReadBytes(root + "/" + path);
  return files;
}

TEST_P(UpdateRunTest, SameAlbumAsAFullRunMakingOnlyWhatChanged) {
  const TChangeCase &c = GetParam();
  for (int jobs : {1, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TRunFixture f;
    f.Settings.CopyOriginals = true;
    f.Settings.ShowFileSize = true;
    f.Jobs = jobs;
    if (c.Before) c.Before(f);
    RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, jobs);
    if (c.Change) c.Change(f);

    const TRunSummary update =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, jobs, /*update=*/true);
    EXPECT_EQ(CountsOf(update), c.Expected);
    EXPECT_EQ(update.SkipNotice, 0);

    test::TTempFolder fresh;
    test::TRecordingHost freshHost;
    const TRunSummary full =
        RunGeneration(f.Entries, f.Source.Path(), fresh.Path(), f.Settings, freshHost, jobs);
    EXPECT_EQ(full.Made, update.Made + update.Reused);

    std::map<std::string, std::string> got = Album(f.Out.Path()), want = Album(fresh.Path());
    for (const std::string &leftover : c.Leftovers)
      EXPECT_EQ(got.erase(leftover), 1u) << leftover;
    ASSERT_EQ(got.size(), want.size());
    for (const auto &[path, bytes] : want) {
      ASSERT_EQ(got.count(path), 1u) << path << " missing";
      EXPECT_TRUE(got[path] == bytes) << path << " differs";
    }

    // The update left a record as good as a full run's: nothing is made again.
    const TRunSummary again =
        RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, jobs, true);
    const int n = int(f.Entries.size()) - int(std::count_if(f.Entries.begin(), f.Entries.end(),
                                                            [](const TListEntry &e) { return !e.Selected; }));
    EXPECT_EQ(CountsOf(again), (TCounts{0, n, 0, n}));
  }
}

INSTANTIATE_TEST_SUITE_P(ChangeCases, UpdateRunTest, ::testing::ValuesIn(ChangeCases),
                         [](const ::testing::TestParamInfo<TChangeCase> &info) { return info.param.Name; });

TEST(UpdateRun, CopiesKeepTheSourcesModificationTimeToTheNanosecond) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  SetModifiedTime(f.Source / "a.jpg", timespec{1234567890, 123456789});
  f.Run();
  const timespec copy = ModifiedTime(f.Out / "picture/a.jpg");
  EXPECT_EQ(copy.tv_sec, 1234567890);
  EXPECT_EQ(copy.tv_nsec, 123456789);
}

TEST(UpdateRun, DecodesNoUnchangedImage) {
  // A decode always gives the host a thumbnail; a reused entry hands over its recorded sizes
  // alone, and the page is the same.
  TRunFixture f;
  f.Jobs = 2;
  f.Run();
  const std::string page = f.Page();
  f.Host.Calls.clear();
  const TRunSummary update =
      RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 2, true);
  EXPECT_EQ(update.Reused, 3);
  EXPECT_EQ(f.Host.CallsStartingWith("ShowThumbnail "),
            (std::vector<std::string>{"ShowThumbnail a.jpg 0x0", "ShowThumbnail b.jpg 0x0",
                                      "ShowThumbnail c.jpg 0x0"}));
  EXPECT_EQ(f.Page(), page);
}

TEST(UpdateRun, StateNamesItsVersionAndOptions) {
  TRunFixture f;
  f.Settings.CopyOriginals = true;
  f.Run();
  const std::string state = ReadBytes(StatePath(f));
  EXPECT_EQ(state.rfind("lorvane-state\t3\nsource\t" + f.Source.Path() +
                            "\nthumbnails\tbox 40x40 sharpen off decode reduced quality 90 orientation 1 "
                            "profiles 2 maker 1 libjpeg ",
                        0),
            0u)
      << state;
  EXPECT_NE(state.find("\ncopies\t" + f.Out.Path() + "/picture\nstill\ta.jpg\t"), std::string::npos) << state;
  EXPECT_EQ(state.substr(state.size() - 6), "end\t3\n");
}

TEST(UpdateRun, AFailedRunLeavesTheRecordBefore) {
  TRunFixture f;
  f.Run();
  const std::string state = ReadBytes(StatePath(f));
  f.Settings.ThumbSizeX = 45;
  f.Host.OnProcessEvents = [](int call) {
    if (call == 2) throw EUserError("ディスクがいっぱいです");
  };
  EXPECT_THROW(RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, true),
               EUserError);
  EXPECT_EQ(ReadBytes(StatePath(f)), state);
  // No image of the failed run took its place: the record holds for all of them.
  f.Host.OnProcessEvents = nullptr;
  f.Settings.ThumbSizeX = 40;
  const TRunSummary update =
      RunGeneration(f.Entries, f.Source.Path(), f.Out.Path(), f.Settings, f.Host, 1, true);
  EXPECT_EQ(update.Made, 0);
  EXPECT_EQ(update.Reused, 3);
}

} // namespace
} // namespace lorvane
