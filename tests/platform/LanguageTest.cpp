// The language choice from the environment, and how a message's arguments go into its text.
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "Language.h"
#include "MessageText.h"

namespace lorvane {
namespace {

struct TLanguageCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char *Name;
  std::map<std::string, std::string> Environment;
  TLanguage Expected;
};

void PrintTo(const TLanguageCase &c, std::ostream *os) { *os << c.Name; }

class LanguageChoice : public testing::TestWithParam<TLanguageCase> {};

TEST_P(LanguageChoice, FollowsTheEnvironment) {
  const TLanguageCase &c = GetParam();
  // The environment is passed in as a lookup function, so the cases never touch the process's real
  // variables. An unset variable comes back as an empty string, which is why EmptyCountsAsUnset
  // must fall through LC_ALL to LANG.
  const TLanguage chosen = ChooseLanguage([&](const char *name) {
    auto it = c.Environment.find(name);
    return it == c.Environment.end() ? std::string() : it->second;
  });
  EXPECT_EQ(chosen, c.Expected);
}

// The cases fix an order: LORVANE_LANG wins if it names a known language, then the first entry of
// LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. LANGUAGE has no effect when the locale is C or
// C.UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageChoice,
    testing::Values(
        TLanguageCase{"NothingSet", {}, lgEnglish},
        TLanguageCase{"LangJapanese", {{"LANG", "ja_JP.UTF-8"}}, lgJapanese},
        TLanguageCase{"LangEnglish", {{"LANG", "en_GB.UTF-8"}}, lgEnglish},
        TLanguageCase{"LangGerman", {{"LANG", "de_DE.UTF-8"}}, lgEnglish},
        TLanguageCase{"EmptyCountsAsUnset", {{"LC_ALL", ""}, {"LANG", "ja_JP"}}, lgJapanese},
        TLanguageCase{"LcAllBeforeLang", {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, lgEnglish},
        TLanguageCase{"LcMessagesBeforeLang", {{"LC_MESSAGES", "ja_JP"}, {"LANG", "en_US"}}, lgJapanese},
        TLanguageCase{"LcAllBeforeLcMessages", {{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "en_US"}}, lgJapanese},
        TLanguageCase{"LanguageFirstEntry", {{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, lgJapanese},
        TLanguageCase{"LanguageOnlyItsFirstEntry", {{"LANGUAGE", "en:ja"}, {"LANG", "ja_JP"}}, lgEnglish},
        TLanguageCase{"LanguageIgnoredUnderC", {{"LANGUAGE", "ja"}, {"LC_ALL", "C"}}, lgEnglish},
        TLanguageCase{"LanguageIgnoredUnderCUtf8", {{"LANGUAGE", "ja"}, {"LANG", "C.UTF-8"}}, lgEnglish},
        TLanguageCase{"ForcedJapanese", {{"LORVANE_LANG", "ja"}, {"LANG", "en_US"}}, lgJapanese},
        TLanguageCase{"ForcedEnglish", {{"LORVANE_LANG", "en"}, {"LANG", "ja_JP"}}, lgEnglish},
        TLanguageCase{"UnknownForceIgnored", {{"LORVANE_LANG", "fr"}, {"LANG", "ja_JP"}}, lgJapanese}),
    [](const testing::TestParamInfo<TLanguageCase> &info) { return std::string(info.param.Name); });

TEST(MessageText, ArgumentsGoInOnce) {
  // Inserted text is not scanned again: the %2 that arrives inside the argument stays as typed.
  EXPECT_EQ(FormatMessage("%1 に書き込めません", {"/tmp/a%2"}), "/tmp/a%2 に書き込めません");
  EXPECT_EQ(FormatMessage(" (%1/%2)  %3", {"3", "12", "a.jpg"}), " (3/12)  a.jpg");
  // A sign without an argument of its number stays as it is.
  EXPECT_EQ(FormatMessage("100% %1 %4", {"x"}), "100% x %4");
}

TEST(MessageText, JapaneseWithoutATranslation) {
  // Nothing here selects a language, and the message comes out in Japanese.
  EXPECT_EQ(MessageText(msg::IoError, {"5"}), "I/O エラー (5)");
}

} // namespace
} // namespace lorvane
