// A run says why it left each file out: the box after it names every refused file with
// its reason, and the reason is the decoder's or the system's, not a bare "unreadable".
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "RunTexts.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::TRunFixture;

std::string Photo(const TRunFixture &f) { return test::ReadBytes(f.Source / "a.jpg"); }

struct TRefusalCase {
  const char *Name;
  // Writes the file (named Name + ".jpg") into the fixture's source folder.
  void (*Make)(const TRunFixture &f, const std::string &path);
  TReadRefusal Expected;
};
void PrintTo(const TRefusalCase &c, std::ostream *os) { *os << c.Name; }

const TRefusalCase Cases[] = {
    {"Text",
     [](const TRunFixture &, const std::string &path) { test::WriteBytes(path, "not a picture at all"); },
     {TRefusalKind::NotAPicture}},
    {"CutShort",
     [](const TRunFixture &f, const std::string &path) {
       const std::string jpeg = Photo(f);
       test::WriteBytes(path, jpeg.substr(0, jpeg.size() / 2));
     },
     TReadRefusal::Damaged("truncated")},
    {"BadHuffmanTable",
     [](const TRunFixture &f, const std::string &path) {
       std::string jpeg = Photo(f);
       // The first table's sixteen code counts after its class byte: all 255 is no table.
       const size_t table = jpeg.find("\xFF\xC4");
       ASSERT_NE(table, std::string::npos);
       jpeg.replace(table + 5, 16, std::string(16, '\xFF'));
       test::WriteBytes(path, jpeg);
     },
     TReadRefusal::Damaged("Bogus Huffman table definition")},
    {"Folder",
     [](const TRunFixture &, const std::string &path) { fs::create_directory(path); },
     {TRefusalKind::CannotOpen, "フォルダです"}},
};

class RunRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(RunRefusalTest, TheBoxNamesTheFileWithWhy) {
  TRunFixture f;
  const std::string name = std::string(GetParam().Name) + ".jpg";
  GetParam().Make(f, f.Source / name);
  f.Entries = {{"a.jpg", true}, {name, true}, {"c.jpg", true}};
  const TRunSummary summary = f.Run();
  EXPECT_EQ(summary.Made, 2);
  EXPECT_EQ(summary.Unreadable, 1);
  TRunProblems problems;
  problems.Unreadable = {NameWithRefusal(name, GetParam().Expected)};
  EXPECT_EQ(f.Host.CallsStartingWith("ShowRunProblems"),
            std::vector<std::string>{"ShowRunProblems " + RunProblemsText(problems)});
}

INSTANTIATE_TEST_SUITE_P(Files, RunRefusalTest, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(RefusalText, EveryKindSaysItsFacts) {
  EXPECT_NE(RefusalText(TReadRefusal::TooManyPixels(20000, 14000, 268435456)).find("20000"),
            std::string::npos);
  EXPECT_NE(RefusalText(TReadRefusal::TooManyPixels(20000, 14000, 268435456)).find("268435456"),
            std::string::npos);
  // A need is rounded up, never shown as fitting.
  const std::string budget =
      RefusalText(TReadRefusal::OverBudget((uint64_t(256) << 20) + 1, uint64_t(256) << 20));
  EXPECT_NE(budget.find("257 MiB"), std::string::npos) << budget;
  EXPECT_NE(budget.find("256 MiB"), std::string::npos) << budget;
  EXPECT_NE(RefusalText(TReadRefusal::Damaged("CRC error")).find("CRC error"), std::string::npos);
  EXPECT_EQ(RefusalText(TReadRefusal()), "");
  EXPECT_EQ(NameWithRefusal("a.jpg", TReadRefusal()), "a.jpg");
}

} // namespace
} // namespace lorvane
