#include "SourceList.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "CliFixture.h"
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
    BuildListEntries(folder, names);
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
  EXPECT_EQ(Names(BuildListEntries(f.Source.Path(), {})),
            (std::vector<std::string>{"a.jpg", "B.JPEG", "c.jpg"}));
}

TEST(SourceList, NamesInTheOrderGiven) {
  test::TCliFixture f;
  EXPECT_EQ(Names(BuildListEntries(f.Source.Path(), {"c.jpg", f.Source / "a.jpg", "B.JPEG"})),
            (std::vector<std::string>{"c.jpg", "a.jpg", "B.JPEG"}));
}

TEST(SourceList, BadNames) {
  test::TCliFixture f;
  test::TTempFolder other;
  test::MakeJpeg(other / "a.jpg", 64, 48);
  const std::string folder = f.Source.Path();
  for (const char *name : {"missing.jpg", ".hidden.jpg", "notes.txt", "x.jpg", "b.jpeg"})
    EXPECT_EQ(ErrorOf(folder, {name}), std::string(name) + " is not a picture of " + folder);
  EXPECT_EQ(ErrorOf(folder, {"a.jpg", "c.jpg", "a.jpg"}), "a.jpg is given twice");
  EXPECT_EQ(ErrorOf(folder, {other / "a.jpg"}), other / "a.jpg" + " is not a file of " + folder);
  EXPECT_EQ(ErrorOf(other / "missing", {}), "no folder " + other / "missing");
  EXPECT_EQ(ErrorOf(f.Home.Path(), {}),
            "no picture in " + f.Home.Path() + "; only these are read: " + ImageFormatList());
}

} // namespace
} // namespace lorvane
