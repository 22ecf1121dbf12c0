#include "SourceList.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "ClipNames.h"
#include "ImageFolderScan.h"
#include "UserError.h"

namespace lorvane {
namespace {

std::vector<std::string> Names(const std::vector<TListEntry> &entries) {
  std::vector<std::string> out;
  for (const TListEntry &e : entries) {
    EXPECT_TRUE(e.Selected);
    out.push_back(e.FileName);
  }
  return out;
}

std::string ErrorOf(const std::string &folder, const std::vector<std::string> &names) {
  try {
    BuildSourceList(folder, names);
  } catch (const EUserError &e) {
    return e.what();
  }
  return "(no error)";
}

TEST(SourceList, AbsoluteFolder) {
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(AbsoluteFolder("/photos/Trip/"), "/photos/Trip");
  EXPECT_EQ(AbsoluteFolder("/photos/./x/../Trip"), "/photos/Trip");
  EXPECT_EQ(AbsoluteFolder("/"), "/");
  EXPECT_EQ(AbsoluteFolder("Trip"), cwd + "/Trip");
}

TEST(SourceList, EveryJpegInListOrder) {
  test::TCliFixture f;
  EXPECT_EQ(Names(BuildSourceList(f.Source.Path(), {}).Entries),
            (std::vector<std::string>{"a.jpg", "B.JPEG", "c.jpg"}));
}

TEST(SourceList, NamesInTheOrderGiven) {
  test::TCliFixture f;
  EXPECT_EQ(Names(BuildSourceList(f.Source.Path(), {"c.jpg", f.Source / "a.jpg", "B.JPEG"}).Entries),
            (std::vector<std::string>{"c.jpg", "a.jpg", "B.JPEG"}));
}

TEST(SourceList, BadNames) {
  test::TCliFixture f;
  test::TTempFolder other;
  test::MakeJpeg(other / "a.jpg", 64, 48);
  const std::string folder = f.Source.Path();
  for (const char *name : {"missing.jpg", ".hidden.jpg", "x.jpg", "b.jpeg"})
    EXPECT_EQ(ErrorOf(folder, {name}), std::string(name) + " is not a file of " + folder);
  EXPECT_EQ(ErrorOf(folder, {"a.jpg", "c.jpg", "a.jpg"}), "a.jpg is given twice");
  EXPECT_EQ(ErrorOf(folder, {other / "a.jpg"}), other / "a.jpg" + " is not a file of " + folder);
  EXPECT_EQ(ErrorOf(other / "missing", {}), "no folder " + other / "missing");
  EXPECT_EQ(ErrorOf(f.Home.Path(), {}), "no picture or video in " + f.Home.Path() + "; these are read: " +
                                            ImageFormatList() + ", " + ClipNamePatterns());
}

// A phone's export: a Live Photo's movie is its still's motion, a video an item of its own,
// an edit sidecar and any other file left out with why.
TEST(SourceList, PhoneFolderItemsMotionsAndWhatIsLeftOut) {
  test::TCliFixture f;
  for (const char *name : {"IMG_0001.HEIC", "IMG_0001.MOV", "IMG_0002.MOV", "IMG_0001.AAE", "clip.mp4"})
    test::WriteBytes(f.Source / name, "x");
  const TSourceList list = BuildSourceList(f.Source.Path(), {});
  EXPECT_EQ(Names(list.Entries), (std::vector<std::string>{"a.jpg", "B.JPEG", "c.jpg", "clip.mp4",
                                                           "IMG_0001.HEIC", "IMG_0002.MOV"}));
  EXPECT_EQ(list.Entries[4].Motion, "IMG_0001.MOV");
  EXPECT_EQ(list.Entries[5].Motion, "");
  ASSERT_EQ(list.LeftOut.size(), 2u);
  EXPECT_EQ(list.LeftOut[0].Name, "IMG_0001.AAE");
  EXPECT_EQ(list.LeftOut[0].Reason, TLeftOutReason::EditSidecar);
  EXPECT_EQ(list.LeftOut[1].Name, "notes.txt");
  EXPECT_EQ(list.LeftOut[1].Reason, TLeftOutReason::NotMedia);
  EXPECT_FALSE(list.NamedLeftOut);

  // Named: the movie goes with its still only when both are named; a text is left out.
  const TSourceList named = BuildSourceList(f.Source.Path(), {"IMG_0001.MOV", "notes.txt", "IMG_0001.HEIC"});
  EXPECT_EQ(Names(named.Entries), (std::vector<std::string>{"IMG_0001.HEIC"}));
  EXPECT_EQ(named.Entries[0].Motion, "IMG_0001.MOV");
  EXPECT_TRUE(named.NamedLeftOut);
  const TSourceList still = BuildSourceList(f.Source.Path(), {"IMG_0001.HEIC"});
  EXPECT_EQ(still.Entries[0].Motion, "");
  EXPECT_EQ(Names(BuildSourceList(f.Source.Path(), {"IMG_0001.MOV"}).Entries),
            (std::vector<std::string>{"IMG_0001.MOV"}));
}

} // namespace
} // namespace lorvane
