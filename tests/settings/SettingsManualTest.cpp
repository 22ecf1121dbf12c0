// lorvane.ini(5) against the settings code: the manual names exactly the keys the program
// writes, and the defaults and ranges it gives are the ones a load and a save at exit give.
#include "AlbumSettings.h"
#include "IniFile.h"

#include "TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace lorvane {
namespace {

using test::ReadBytes;
using test::TTestFolder;
using test::WriteBytes;

using TKey = std::pair<std::string, std::string>; // section, key

// The two halves of a key's values line, kept as text so that the tests can decide by pattern
// which entries they are able to check. The line "32 to 200; default 150." gives Values "32 to
// 200" and Default "150", without the closing full stop.
struct TManualEntry {
  std::string Values;  // "32 to 200", "0 or 1", "text", "integer"
  std::string Default; // "150", "\"thumbnail\"", "centred"
};

// Each key of the manual: ".SS [Section]", then ".TP", ".B Key" and "VALUES; default D.".
std::map<TKey, TManualEntry> ReadManual() {
  std::ifstream in(LORVANE_SOURCE_DIR "/packaging/lorvane.ini.5");
  // EXPECT and not ASSERT, because ASSERT only compiles in functions returning void. Without the
  // page the map comes back empty.
  EXPECT_TRUE(in) << "no manual page";
  std::map<TKey, TManualEntry> entries;
  const std::regex sectionLine(R"(^\.SS \[([A-Za-z0-9]+)\]$)");
  const std::regex keyLine(R"(^\.B ([A-Za-z0-9]+)$)");
  const std::regex valuesLine(R"(^(.+); default (.+)\.$)");
  std::string section, previous, line;
  bool inKeys = false;
  while (std::getline(in, line)) {
    std::smatch m;
    // Each .SH line switches this on or off, so bold words and .SS lines in other chapters of the
    // page are not taken for keys.
    if (line.rfind(".SH ", 0) == 0) inKeys = line == ".SH SECTIONS AND KEYS";
    if (inKeys && std::regex_match(line, m, sectionLine)) section = m[1];
    // A bold word counts as a key only directly below .TP, which leaves out a .B line inside
    // running text.
    if (inKeys && previous == ".TP" && std::regex_match(line, m, keyLine)) {
      std::string key = m[1], values;
      std::getline(in, values);
      std::smatch v;
      // A line that doesn't match is reported, and the key still goes in with both fields empty,
      // so the other checks know its name.
      EXPECT_TRUE(std::regex_match(values, v, valuesLine)) << section << "/" << key << ": " << values;
      // For a repeated key emplace returns false and the first entry is kept.
      EXPECT_TRUE(entries.emplace(TKey{section, key}, TManualEntry{v[1], v[2]}).second)
          << section << "/" << key << " twice";
    }
    previous = line;
  }
  return entries;
}

// The sections and keys of a file the program wrote.
std::set<TKey> KeysOf(const std::string &bytes) {
  std::set<TKey> keys;
  std::istringstream in(bytes);
  std::string line, section;
  while (std::getline(in, line)) {
    // The program ends lines with CRLF and getline removes only the LF; a section or key line is
    // easier to cut without the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line[0] == '[')
      section = line.substr(1, line.find(']') - 1);
    else if (line.find('=') != std::string::npos)
      keys.insert({section, line.substr(0, line.find('='))});
  }
  return keys;
}

// Sends a settings file through one load and one save at exit, and returns what the key then
// holds. The file is overwritten on each call, so nothing carries over from the call before. A key
// the save left out comes back as "(absent)", which doesn't match an expected number. Empty
// fileBytes show the default.
std::string Saved(const TTestFolder &folder, const std::string &fileBytes, const TKey &key) {
  const std::string iniPath = folder.Path("check.ini");
  WriteBytes(iniPath, fileBytes);
  SaveAtExit(LoadSettings(iniPath, TScreenMetrics{1920, 1080, 800, 600}), iniPath);
  return TIniFile(iniPath).ReadString(key.first, key.second, "(absent)");
}

TEST(SettingsManual, NamesEveryKeyTheProgramWrites) {
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  TAlbumSettings s;
  s.OutputChosen = true;
  SaveAtExit(s, iniPath);
  // The keys a save writes only once they are chosen.
  s.WindowWidth = 800;
  s.WindowHeight = 600;
  s.ExactThumbnails = true;
  s.VideoMaxSize = 720;
  s.VideoCrf = 20;
  s.VideoPreset = "fast";
  s.PageStyle = psGallery;
  s.DisplaySizeX = 1600;
  s.GalleryImageFormat = gfAvif;
  s.SubFolders = true;
  s.ItemOrder = ioDate;
  SaveAtExit(s, iniPath);
  for (TColorSlot slot : {csBack, csText, csComment, csTable, csTableBk, csInfo, csPerson})
    WriteColor(iniPath, slot, TPageColor{});
  for (TStyledLine line : {slTitle, slComment, slInfo, slMaintainer})
    WriteTextStyle(iniPath, line, TTextStyle{});
  WriteHtmlOptions(iniPath, THtmlOptions{});
  WriteChooserFolder(iniPath, "/");

  std::set<TKey> documented;
  for (const auto &[key, entry] : ReadManual())
    documented.insert(key);
  const std::set<TKey> written = KeysOf(ReadBytes(iniPath));
  for (const TKey &key : written)
    EXPECT_TRUE(documented.count(key)) << "undocumented: [" << key.first << "] " << key.second;
  for (const TKey &key : documented)
    EXPECT_TRUE(written.count(key)) << "documented but never written: [" << key.first << "] " << key.second;
}

// The keys the save at exit writes show what a load made of the file. Some it writes only
// once they are in the file (Exact, Style, the display box): for those the file holds the key
// with a value that is no number, which a load takes as missing.
TEST(SettingsManual, DefaultsAndRangesAreTheLoadsOwn) {
  TTestFolder folder;
  const std::string iniPath = folder.Path("lorvane.ini");
  SaveAtExit(LoadSettings(iniPath, TScreenMetrics{}), iniPath);
  const std::set<TKey> savedAtExit = KeysOf(ReadBytes(iniPath));
  const std::regex range(R"(^(-?\d+) to (-?\d+)$)");
  const std::regex number(R"(^-?\d+$)");
  const std::regex text(R"re(^"(.*)"$)re");
  int checked = 0;
  for (const auto &[key, entry] : ReadManual()) {
    const std::string head = "[" + key.first + "]\r\n" + key.second + "=";
    const std::string missing = savedAtExit.count(key) ? "" : head + "x\r\n";
    // Neither: a key only a dialog writes.
    if (!missing.empty() && Saved(folder, missing, key) == "x") continue;
    SCOPED_TRACE("[" + key.first + "] " + key.second);
    std::smatch m;
    if (std::regex_match(entry.Default, m, number) || std::regex_match(entry.Default, m, text)) {
      const std::string expected = m.size() > 1 ? std::string(m[1]) : entry.Default;
      EXPECT_EQ(Saved(folder, missing, key), expected);
      ++checked;
    }
    if (std::regex_match(entry.Values, m, range)) {
      const int low = std::stoi(m[1]), high = std::stoi(m[2]);
      EXPECT_EQ(Saved(folder, head + std::to_string(low - 1) + "\r\n", key), std::to_string(low));
      EXPECT_EQ(Saved(folder, head + std::to_string(high + 1) + "\r\n", key), std::to_string(high));
      EXPECT_EQ(Saved(folder, head + std::to_string(low) + "\r\n", key), std::to_string(low));
    }
  }
  EXPECT_GT(checked, 0) << "no default checked: is the manual's format still the one read here?";
}

} // namespace
} // namespace lorvane
