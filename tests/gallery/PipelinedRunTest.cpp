// A run with several worker threads against the same run with one: the host's calls and
// every byte written must agree, on the good paths and the failing ones.
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <system_error>
#include <thread>

#include "ImageSource.h"
#include "RunFixture.h"
#include "ThumbnailPipeline.h"
#include "UserError.h"

namespace lorvane {
namespace {

using test::TRunFixture;

// The threads of this process now. A sanitizer's runtime starts a thread of its own with
// the first thread made: make one first so that thread is counted on both sides.
int ThreadCount() {
  static const bool warmed = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)warmed;
  int n = 0;
  if (DIR *dir = opendir("/proc/self/task")) {
    while (dirent *e = readdir(dir))
      if (e->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

struct TOutcome {
  std::vector<std::string> Calls;
  std::map<std::string, std::string> Files; // relative path -> bytes ("/" for folders)
  std::string Error;
};

// Replaces every occurrence of the fixture's folders, which differ from run to run.
std::string Neutral(std::string text, const TRunFixture &f) {
  for (const auto &[folder, name] :
       {std::pair{f.Out.Path(), "<out>"}, std::pair{f.Source.Path(), "<source>"}})
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
      text.replace(at, folder.size(), name);
  return text;
}

// Runs a fresh fixture, set up by `set`, with the given jobs.
TOutcome RunWith(const std::function<void(TRunFixture &)> &set, int jobs) {
  TRunFixture f;
  set(f);
  f.Jobs = jobs;
  const int threadsBefore = ThreadCount();
  TOutcome outcome;
  outcome.Error = Neutral(f.RunError(), f);
  EXPECT_EQ(ThreadCount(), threadsBefore) << "a worker outlived the run with " << jobs << " jobs";
  for (const std::string &call : f.Host.Calls)
    outcome.Calls.push_back(Neutral(call, f));
  for (const std::string &path : test::ListTree(f.Out.Path()))
    outcome.Files[path] = path.back() == '/' ? "/" : test::ReadBytes(f.Out / path);
  return outcome;
}

// The same files with the same bytes; names the files that differ instead of dumping bytes.
void ExpectSameFiles(const TOutcome &got, const TOutcome &want) {
  std::vector<std::string> gotNames, wantNames;
  for (const auto &[path, bytes] : got.Files)
    gotNames.push_back(path);
  for (const auto &[path, bytes] : want.Files)
    wantNames.push_back(path);
  ASSERT_EQ(gotNames, wantNames);
  for (const auto &[path, bytes] : want.Files)
    EXPECT_TRUE(got.Files.at(path) == bytes) << path << " differs";
}

struct TScenario {
  const char *Name;
  std::function<void(TRunFixture &)> Set;
};

const TScenario Scenarios[] = {
    {"web with copies",
     [](TRunFixture &f) {
       f.Settings.CopyOriginals = true;
       f.Settings.OpenBrowser = true;
     }},
    {"CD-ROM, strong sharpening, own quality",
     [](TRunFixture &f) {
       f.Settings.PageKind = pkCDROM;
       f.Settings.SharpenOn = f.Settings.SharpenStrong = true;
       f.Settings.QualityOn = true;
       f.Settings.QualityValue = 40;
     }},
    {"damaged and too-small images in the middle",
     [](TRunFixture &f) {
       f.Entries = {
           {"a.jpg", true}, {"bad.jpg", true}, {"x.jpg", false}, {"edge.jpg", true}, {"c.jpg", true}};
     }},
    {"no page", [](TRunFixture &f) { f.Settings.MakeHTML = false; }},
    {"one selected image",
     [](TRunFixture &f) {
       f.Entries = {{"a.jpg", false}, {"b.jpg", true}};
     }},
    {"nothing selected",
     [](TRunFixture &f) {
       f.Entries = {{"a.jpg", false}};
     }},
    {"thumbnail folder blocked by a file", [](TRunFixture &f) { test::WriteBytes(f.Out / "thumbnail", ""); }},
    {"images over a small decode budget",
     [](TRunFixture &f) {
       // Room for one of the small images at a time; the large headers never fit.
       f.DecodeBudget = 3 << 20;
       test::MakeLargeHeaderJpeg(f.Source / "wide.jpg", 20000, 300, false);
       test::MakeLargeHeaderJpeg(f.Source / "huge.jpg", 16384, 16384, true);
       f.Entries = {
           {"a.jpg", true}, {"huge.jpg", true}, {"b.jpg", true}, {"wide.jpg", true}, {"c.jpg", true}};
     }},
    {"error after the second entry",
     [](TRunFixture &f) {
       f.Entries = {{"a.jpg", true}, {"b.jpg", true}, {"c.jpg", true}, {"edge.jpg", true}};
       f.Host.OnProcessEvents = [](int call) {
         if (call == 3) throw EUserError("ディスクがいっぱいです");
       };
     }},
};

TEST(PipelinedRun, SameCallsAndBytesAsOneJob) {
  for (const TScenario &scenario : Scenarios) {
    SCOPED_TRACE(scenario.Name);
    const TOutcome one = RunWith(scenario.Set, 1);
    const bool fails = std::string(scenario.Name) == "thumbnail folder blocked by a file" ||
                       std::string(scenario.Name) == "error after the second entry";
    EXPECT_EQ(one.Error != "(no error)", fails) << one.Error;
    for (int jobs : {2, 3, 8}) {
      SCOPED_TRACE(jobs);
      const TOutcome many = RunWith(scenario.Set, jobs);
      EXPECT_EQ(many.Error, one.Error);
      EXPECT_EQ(many.Calls, one.Calls);
      ExpectSameFiles(many, one);
    }
  }
}

TEST(PipelinedRun, ThumbnailFolderMadeImpossibleMidRunIsReportedAlike) {
  // The thumbnail folder vanishes after the first entry: the later thumbnails are absent
  // and listed after the run, as with one job, and the page is still written without them.
  auto set = [](TRunFixture &f) {
    f.Host.OnProcessEvents = [&f](int call) {
      if (call == 1) {
        std::filesystem::remove_all(f.Out / "thumbnail");
        test::WriteBytes(f.Out / "thumbnail", "");
      }
    };
  };
  const TOutcome one = RunWith(set, 1);
  const TOutcome two = RunWith(set, 2);
  EXPECT_EQ(one.Error, "(no error)");
  ExpectSameFiles(two, one);
  EXPECT_EQ(two.Calls, one.Calls);
}

TEST(ThumbnailPipeline, HandsOverInOrderAndStopsWhenDroppedEarly) {
  TRunFixture f;
  const std::vector<std::string> sources = {f.Source / "a.jpg", f.Source / "bad.jpg", f.Source / "edge.jpg",
                                            f.Source / "c.jpg"};
  TThumbnailOptions options;
  options.BoxWidth = options.BoxHeight = 40;
  const int threadsBefore = ThreadCount();
  {
    TThumbnailPipeline pipeline(sources, options, 90, 3);
    for (const std::string &source : sources) {
      TMadeItem made = pipeline.Next();
      const TMadeItem alone = MakeAndEncode(source, options, 90);
      EXPECT_EQ(made.Result.FileName, source);
      EXPECT_EQ(made.Result.Ok, alone.Result.Ok);
      EXPECT_EQ(made.Result.Thumb, alone.Result.Thumb);
      EXPECT_EQ(made.ThumbFile, alone.ThumbFile);
    }
    EXPECT_THROW(pipeline.Next(), std::out_of_range);
  }
  {
    // Dropped before anything is taken: the workers end without finishing the list.
    TThumbnailPipeline pipeline(sources, options, 90, 2);
  }
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST(ThumbnailPipeline, WorkersThatCannotStartLowerTheCount) {
  TRunFixture f;
  const std::vector<std::string> sources = {f.Source / "a.jpg", f.Source / "bad.jpg", f.Source / "b.jpg",
                                            f.Source / "c.jpg"};
  TThumbnailOptions options;
  options.BoxWidth = options.BoxHeight = 40;
  for (int startable : {0, 1, 2}) {
    SCOPED_TRACE(startable);
    int started = 0;
    // As pthread_create failing, or a low address-space limit, after `startable` threads.
    const TThreadStarter starter = [&](std::function<void()> work) {
      if (started == startable)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++started;
      return std::thread(std::move(work));
    };
    TThumbnailPipeline pipeline(sources, options, 90, 4, nullptr, starter);
    EXPECT_EQ(pipeline.Workers(), startable);
    for (const std::string &source : sources) {
      const TMadeItem made = pipeline.Next();
      EXPECT_EQ(made.Result.FileName, source);
      EXPECT_EQ(made.ThumbFile, MakeAndEncode(source, options, 90).ThumbFile);
    }
  }
}

TEST(ThumbnailPipeline, WorkersShareTheDecodeBudget) {
  TRunFixture f;
  std::vector<std::string> sources;
  for (int i = 0; i < 8; ++i) {
    sources.push_back(f.Source / ("p" + std::to_string(i) + ".jpg"));
    test::MakeJpeg(sources.back(), 600, 400);
  }
  TThumbnailOptions options;
  options.BoxWidth = options.BoxHeight = 40;
  // Room for two of the images at once, not three.
  TImageHeader header;
  ASSERT_TRUE(ReadImageHeader(TImageInput::File(sources[0]), header));
  const uint64_t one = header.MemoryAt(ThumbnailDecodeScale(header, options));
  TDecodeBudget budget(one * 2 + one / 2);
  {
    TThumbnailPipeline pipeline(sources, options, 90, 8, &budget);
    for (const std::string &source : sources)
      EXPECT_EQ(pipeline.Next().ThumbFile, MakeAndEncode(source, options, 90).ThumbFile);
  }
  EXPECT_LE(budget.Peak(), budget.Total());
  EXPECT_EQ(budget.InUse(), 0u);
}

TEST(ThumbnailPipeline, EncodesOnlyWhatTheRunWrites) {
  TRunFixture f;
  TThumbnailOptions options;
  options.BoxWidth = options.BoxHeight = 40;
  EXPECT_FALSE(MakeAndEncode(f.Source / "a.jpg", options, 90).ThumbFile.empty());
  EXPECT_TRUE(MakeAndEncode(f.Source / "edge.jpg", options, 90).ThumbFile.empty()); // skipped: too small
  EXPECT_TRUE(MakeAndEncode(f.Source / "bad.jpg", options, 90).ThumbFile.empty());
}

} // namespace
} // namespace lorvane
