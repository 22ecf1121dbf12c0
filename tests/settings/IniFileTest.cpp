/*
 * Checks reading and writing of one INI file through TIniFile, on real files in a test folder.
 * Bytes are planted with WriteBytes or by the class's own writes, then read back as values or,
 * through ReadBytes, as exact file content. The two views differ: callers pass UTF-8, while the
 * file holds CP932 and new lines end in CR LF. A read that finds nothing gives nullopt or the
 * caller's default, but a write that cannot succeed throws EUserError.
 */
#include "IniFile.h"

#include "TestFolder.h"
#include "UserError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;

class IniFileTest : public testing::Test {
protected:
  TTestFolder Folder;
  // Members are initialised in declaration order, so Folder must stay before IniPath, and IniPath
  // before Ini.
  std::string IniPath = Folder.Path("lorvane.ini");
  TIniFile Ini{IniPath};
};

TEST_F(IniFileTest, MissingFileSectionOrKeyIsAbsent) {
  EXPECT_EQ(Ini.ReadRaw("Window", "Left"), std::nullopt);
  EXPECT_EQ(Ini.ReadString("Index", "Name", "thumbnail"), "thumbnail");
  EXPECT_EQ(Ini.ReadInteger("Window", "Left", -3), -3);

  // The same object has already read while no file existed, so this fails if absence is remembered
  // between reads.
  WriteBytes(IniPath, "[Window]\r\nTop=5\r\n");
  EXPECT_EQ(Ini.ReadRaw("ViewSize", "Tree"), std::nullopt);
  EXPECT_EQ(Ini.ReadRaw("Window", "Left"), std::nullopt);
  EXPECT_EQ(Ini.ReadInteger("Window", "Left", 9), 9);
  EXPECT_EQ(Ini.ReadInteger("window", "TOP", 9), 5);
}

TEST_F(IniFileTest, UnreadablePlacesAreAbsent) {
  // A regular file stands where the path needs a folder; further down a folder stands where the
  // file should be. Both count as absent, not as errors.
  WriteBytes(Folder.Path("file"), "x");
  EXPECT_EQ(TIniFile(Folder.Path("file/lorvane.ini")).ReadRaw("A", "k"), std::nullopt);
  std::filesystem::create_directory(IniPath);
  EXPECT_EQ(Ini.ReadRaw("A", "k"), std::nullopt);
}

TEST_F(IniFileTest, EmptyValueIsEmptyTextButNoNumber) {
  // A present but empty value replaces a text default, yet a number falls back to 85. $1F is 1 *
  // 16 + 15 = 31.
  WriteBytes(IniPath, "[Index]\r\nName=\r\n[JPEG]\r\nQNum=\r\nWord=many\r\nHex=$1F\r\n");
  EXPECT_EQ(Ini.ReadString("Index", "Name", "thumbnail"), "");
  EXPECT_EQ(Ini.ReadInteger("JPEG", "QNum", 85), 85);
  EXPECT_EQ(Ini.ReadInteger("JPEG", "Word", 85), 85);
  EXPECT_EQ(Ini.ReadInteger("JPEG", "Hex", 85), 31);
}

TEST_F(IniFileTest, ReadsLineFeedFiles) {
  WriteBytes(IniPath, "[A]\nk = v \n[B]\nj=2");
  EXPECT_EQ(Ini.ReadString("A", "k", ""), "v");
  EXPECT_EQ(Ini.ReadInteger("B", "j", 0), 2);
}

TEST_F(IniFileTest, CreatesTheFile) {
  Ini.WriteString("HTMLTitle", "Title", "My album");
  // The section now exists, so the key joins it instead of opening a second one.
  Ini.WriteInteger("HTMLTitle", "Size", -4);
  EXPECT_EQ(ReadBytes(IniPath), "[HTMLTitle]\r\nTitle=My album\r\nSize=-4\r\n");
}

TEST_F(IniFileTest, WritingOneKeyLeavesEveryOtherByte) {
  const std::string before = "; Lorvane\r\n"
                             "\r\n"
                             "[Unknown]\r\n"
                             "Mixed = Case \r\n"
                             "\r\n"
                             "[COLOR]\r\n"
                             "back=255\r\n"
                             "  BackRGB  =  #FF0000\r\n"
                             "; the table\r\n"
                             "Table=0\r\n"
                             "\r\n"
                             "\r\n"
                             "[Make]\r\n"
                             "HTML=0\r\n";
  WriteBytes(IniPath, before);
  // The whole key line is rewritten in the caller's spelling without its blanks, while the header
  // stays [COLOR].
  Ini.WriteString("Color", "BackRGB", "#00FF00");
  // A new key follows the section's last key, Table=0, ahead of the blank lines.
  Ini.WriteInteger("Color", "TableBk", 7);
  Ini.WriteInteger("Output", "Checked", 1);
  EXPECT_EQ(ReadBytes(IniPath), "; Lorvane\r\n"
                                "\r\n"
                                "[Unknown]\r\n"
                                "Mixed = Case \r\n"
                                "\r\n"
                                "[COLOR]\r\n"
                                "back=255\r\n"
                                "BackRGB=#00FF00\r\n"
                                "; the table\r\n"
                                "Table=0\r\n"
                                "TableBk=7\r\n"
                                "\r\n"
                                "\r\n"
                                "[Make]\r\n"
                                "HTML=0\r\n"
                                "[Output]\r\n"
                                "Checked=1\r\n");
}

TEST_F(IniFileTest, JapaneseTextIsCp932InTheFile) {
  Ini.WriteString("HTMLTitle", "Title", "テスト");
  EXPECT_EQ(ReadBytes(IniPath), "[HTMLTitle]\r\nTitle=\x83\x65\x83\x58\x83\x67\r\n");
  EXPECT_EQ(Ini.ReadString("HTMLTitle", "Title", ""), "テスト");
}

TEST_F(IniFileTest, CharactersOutsideCp932GoThroughReferences) {
  // é is U+00E9 = 233 and the emoji U+1F600 = 128512. Reading turns these back, but a typed &#60;
  // must survive as text.
  Ini.WriteString("Comment", "Text", "café 😀 &#60;");
  EXPECT_EQ(ReadBytes(IniPath), "[Comment]\r\nText=caf&#233; &#128512; &#60;\r\n");
  EXPECT_EQ(Ini.ReadString("Comment", "Text", ""), "café 😀 &#60;");
}

TEST_F(IniFileTest, LongValuesAreCutOnRead) {
  Ini.WriteString("HTMLTitle", "Title", std::string(3000, 'x'));
  EXPECT_EQ(Ini.ReadString("HTMLTitle", "Title", ""), std::string(2047, 'x'));
  // The whole value stays in the file.
  EXPECT_NE(ReadBytes(IniPath).find(std::string(3000, 'x')), std::string::npos);

  // The limit counts CP932 bytes: 2046 + 2 exceeds 2047, so the character goes whole, while 2045 +
  // 2 just fits.
  Ini.WriteString("Comment", "Text", std::string(2046, 'x') + "あいう");
  EXPECT_EQ(Ini.ReadString("Comment", "Text", ""), std::string(2046, 'x'));
  Ini.WriteString("Comment", "Text", std::string(2045, 'x') + "あいう");
  EXPECT_EQ(Ini.ReadString("Comment", "Text", ""), std::string(2045, 'x') + "あ");
}

TEST_F(IniFileTest, FailedWriteNamesTheFullPath) {
  WriteBytes(Folder.Path("file"), "x");
  TIniFile blocked(Folder.Path("file/lorvane.ini"));
  try {
    blocked.WriteString("A", "k", "v");
    FAIL() << "no error";
  } catch (const EUserError& e) {
    EXPECT_EQ(std::string(e.what()), Folder.Path("file/lorvane.ini") + " に書き込めません");
  }
}

TEST_F(IniFileTest, FailedWriteOfRelativePathNamesTheFullPath) {
  WriteBytes(Folder.Path("file"), "x");
  std::filesystem::path relative =
      std::filesystem::relative(Folder.Path("file/lorvane.ini"), std::filesystem::current_path());
  ASSERT_TRUE(relative.is_relative());
  // The inner handler checks the message and rethrows, so that EXPECT_THROW still sees the
  // exception.
  EXPECT_THROW(
      {
        try {
          TIniFile(relative.string()).WriteInteger("A", "k", 1);
        } catch (const EUserError& e) {
          EXPECT_EQ(std::string(e.what()), Folder.Path("file/lorvane.ini") + " に書き込めません");
          throw;
        }
      },
      EUserError);
}

TEST_F(IniFileTest, FolderInPlaceOfTheFileIsNotReplaced) {
  std::filesystem::create_directory(IniPath);
  // The content shows that the folder was neither emptied nor swapped for a file.
  WriteBytes(IniPath + "/inside", "keep");
  EXPECT_THROW(Ini.WriteString("A", "k", "v"), EUserError);
  EXPECT_EQ(ReadBytes(IniPath + "/inside"), "keep");
}

TEST_F(IniFileTest, WriteKeepsModeAndLeavesNoTemporaryFile) {
  WriteBytes(IniPath, "[A]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(IniPath.c_str(), 0640), 0);
  Ini.WriteInteger("A", "k", 2);
  struct stat st;
  ASSERT_EQ(::stat(IniPath.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"lorvane.ini"});
}

TEST_F(IniFileTest, WriteThroughSymbolicLinkKeepsTheLink) {
  WriteBytes(Folder.Path("real.ini"), "[A]\r\nk=1\r\n");
  // The target is relative to the link's own folder. Replacing the link itself would leave
  // real.ini at k=1.
  std::filesystem::create_symlink("real.ini", IniPath);
  Ini.WriteInteger("A", "k", 2);
  EXPECT_TRUE(std::filesystem::is_symlink(IniPath));
  EXPECT_EQ(ReadBytes(Folder.Path("real.ini")), "[A]\r\nk=2\r\n");
}

} // namespace
} // namespace lorvane
