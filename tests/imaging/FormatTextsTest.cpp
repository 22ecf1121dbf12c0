// The help pages, the manual pages and the package's texts against the codec table: where
// such a text lists the formats read, it names every format of the table and gives every
// name ending; and none of them still says that only JPEG is read.
//
// A list is marked by a comment line just before it holding "format-names:" (every display
// name is on the next line) or "format-extensions:" (every name ending is on the next line).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Codec.h"

namespace lorvane {
namespace {

struct TTextFile {
  const char *Name;
  const char *Path; // from the top of the source tree
  bool ListsNames;
  bool ListsExtensions;
};
void PrintTo(const TTextFile &file, std::ostream *os) { *os << file.Path; }

const TTextFile TextFiles[] = {
    {"JapaneseHelp", "docs/lorvane.html", true, true},
    {"EnglishHelp", "docs/lorvane.en.html", true, true},
    {"WindowManual", "packaging/lorvane.1", true, false},
    {"CommandManual", "packaging/lorvane-make.1", true, true},
    {"SettingsManual", "packaging/lorvane.ini.5", false, false},
    {"DesktopEntry", "packaging/lorvane.desktop", true, false},
    {"AppStreamData", "packaging/org.lorvane.Lorvane.metainfo.xml.in", true, false},
    {"PackageDescription", "packaging/CMakeLists.txt", true, false},
    {"Readme", "README.md", true, false},
};

std::vector<std::string> ReadLines(const std::string &path) {
  std::ifstream in(LORVANE_SOURCE_DIR "/" + path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The lines right after each line that holds the mark.
std::vector<std::string> MarkedLines(const std::vector<std::string> &lines, const std::string &mark) {
  std::vector<std::string> marked;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(mark) != std::string::npos) {
      EXPECT_LT(i + 1, lines.size()) << mark << " on the last line";
      if (i + 1 < lines.size()) marked.push_back(lines[i + 1]);
    }
  return marked;
}

// An ending counts where no letter or digit follows it: ".heif" is not ".hei".
bool HasEnding(const std::string &line, const std::string &ending) {
  for (size_t at = line.find(ending); at != std::string::npos; at = line.find(ending, at + 1)) {
    const size_t after = at + ending.size();
    if (after == line.size() || !std::isalnum(static_cast<unsigned char>(line[after]))) return true;
  }
  return false;
}

class FormatTexts : public ::testing::TestWithParam<TTextFile> {};

TEST_P(FormatTexts, MarkedListsNameEveryFormat) {
  const TTextFile &file = GetParam();
  const std::vector<std::string> lines = ReadLines(file.Path);
  const std::vector<std::string> names = MarkedLines(lines, "format-names:");
  const std::vector<std::string> endings = MarkedLines(lines, "format-extensions:");
  EXPECT_EQ(!names.empty(), file.ListsNames) << "marked lists of the formats' names";
  EXPECT_EQ(!endings.empty(), file.ListsExtensions) << "marked lists of the name endings";
  for (const TCodec *codec : CodecTable()) {
    const std::string name = CodecDisplayName(*codec);
    ASSERT_FALSE(name.empty()) << codec->Name << " has no display name";
    for (const std::string &line : names)
      EXPECT_NE(line.find(name), std::string::npos) << name << " missing in: " << line;
    for (const char *ending : codec->Extensions)
      for (const std::string &line : endings)
        EXPECT_TRUE(HasEnding(line, ending)) << ending << " missing in: " << line;
  }
}

// Wording from when JPEG was the only format read.
TEST_P(FormatTexts, NoTextSaysOnlyJpegIsRead) {
  const std::regex jpegAlone(
      R"((\b(every|all|only)( the)? JPEGs?\b)|(\bof JPEG (images|photographs|photos|pictures|files)\b)|)"
      R"((\bthe folder's JPEGs\b)|(JPEG ?(画像|写真|ファイル)(の|から|だけ|のみ))|(JPEG ?(だけ|のみ)))");
  const std::vector<std::string> lines = ReadLines(GetParam().Path);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_FALSE(std::regex_search(lines[i], jpegAlone)) << "line " << i + 1 << ": " << lines[i];
}

INSTANTIATE_TEST_SUITE_P(Files, FormatTexts, ::testing::ValuesIn(TextFiles),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
