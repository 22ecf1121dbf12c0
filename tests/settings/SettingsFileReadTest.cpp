// The settings file as a load meets it: read once, however many keys; a file that is there
// but no file to read (a folder, a FIFO, one over 1 MiB) refused with the reason, never
// waited on and never taken for an empty file.
#include "AlbumSettings.h"
#include "IniFile.h"
#include "SafeFile.h"
#include "UserError.h"

#include "TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lorvane {
namespace {

using test::TTestFolder;
using test::WriteBytes;

const TScreenMetrics Screen{1920, 1080, 800, 600};

// Counts the reads that go through the settings code's one reading function.
class TCountedReads {
public:
  TCountedReads() : FPrevious(SetSettingsFileReader(Count)) { Reads = 0; }
  ~TCountedReads() { SetSettingsFileReader(FPrevious); }
  static inline int Reads = 0;

private:
  TFileReader FPrevious;
  static TFileReadResult Count(const std::string &path, std::string &bytes, size_t maxBytes) {
    ++Reads;
    return ReadWholeFile(path, bytes, maxBytes);
  }
};

TEST(SettingsFileRead, ALoadReadsTheFileOnce) {
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  WriteBytes(iniPath, "[HTMLTitle]\r\nTitle=Autumn\r\n[Make]\r\nWeb=2\r\n[Color]\r\nBack=255\r\n");
  TCountedReads counted;
  const TAlbumSettings s = LoadSettings(iniPath, Screen);
  EXPECT_EQ(TCountedReads::Reads, 1);
  EXPECT_EQ(s.Title, "Autumn");
  EXPECT_EQ(s.PageKind, pkCDROM);
  EXPECT_EQ(s.BackColor.Value, 255);
}

TEST(SettingsFileRead, AMissingFileGivesTheDefaults) {
  TTestFolder folder;
  const TAlbumSettings s = LoadSettings(folder.Path("none.ini"), Screen);
  EXPECT_EQ(s.IndexName, "thumbnail");
  EXPECT_EQ(s.WindowLeft, (1920 - 800) / 2);
}

// A path that is there but no settings file, and the reason the refusal gives.
struct TRefusedCase {
  const char *Name;
  void (*Make)(const std::string &path);
  TReadFailure Failure;
};
void PrintTo(const TRefusedCase &c, std::ostream *os) { *os << c.Name; }

class RefusedSettingsFileTest : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedSettingsFileTest, SaysWhyAndNamesThePath) {
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  GetParam().Make(iniPath);
  std::string bytes;
  const TFileReadResult read = ReadSettingsBytes(iniPath, bytes);
  EXPECT_EQ(read.Result, frFailed);
  EXPECT_EQ(read.Failure, GetParam().Failure);
  try {
    LoadSettings(iniPath, Screen);
    ADD_FAILURE() << "no refusal";
  } catch (const EUserError &e) {
    EXPECT_EQ(std::string(e.what()), SettingsReadProblem(iniPath, read));
    EXPECT_NE(std::string(e.what()).find(iniPath), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(ReadFailureReason(read)), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedSettingsFileTest,
    testing::Values(
        TRefusedCase{"Folder", [](const std::string &p) { std::filesystem::create_directory(p); }, rfFolder},
        // Opening a FIFO without a writer would wait for ever.
        TRefusedCase{"Fifo", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                     rfNotRegular},
        TRefusedCase{"OverOneMiB",
                     [](const std::string &p) {
                       WriteBytes(p, "[HTMLTitle]\r\nTitle=a\r\n;" + std::string(MaxSettingsFileBytes, 'x'));
                     },
                     rfTooLarge}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(SettingsFileRead, OneMiBIsStillRead) {
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  const std::string head = "[HTMLTitle]\r\nTitle=a\r\n;";
  WriteBytes(iniPath, head + std::string(MaxSettingsFileBytes - head.size(), 'x'));
  EXPECT_EQ(LoadSettings(iniPath, Screen).Title, "a");
}

TEST(SettingsFileRead, AnOversizedFileIsNeverReplacedByAWrite) {
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  const std::string big = "[HTMLTitle]\r\nTitle=a\r\n;" + std::string(MaxSettingsFileBytes, 'x');
  WriteBytes(iniPath, big);
  EXPECT_THROW(TIniFile(iniPath).WriteString("HTMLTitle", "Title", "b"), EUserError);
  EXPECT_EQ(test::ReadBytes(iniPath), big);
}

} // namespace
} // namespace lorvane
