#include "Language.h"

#include <cstdlib>

namespace lorvane {

namespace {

bool StartsWithJa(const std::string &value) { return value.rfind("ja", 0) == 0; }

} // namespace

TLanguage ChooseLanguage(const TEnvironmentReader &environment) {
  const std::string forced = environment("LORVANE_LANG");
  if (forced == "ja") return lgJapanese;
  if (forced == "en") return lgEnglish;
  // gettext's rule: the locale is the first set of LC_ALL, LC_MESSAGES and LANG; LANGUAGE, a
  // list such as "ja:en", outranks it unless the locale is the untranslated "C" or "POSIX".
  std::string locale;
  for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = environment(name);
    if (!locale.empty()) break;
  }
  const std::string list = environment("LANGUAGE");
  const bool untranslated = locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX";
  if (!list.empty() && !untranslated)
    return StartsWithJa(list.substr(0, list.find(':'))) ? lgJapanese : lgEnglish;
  if (!locale.empty()) return StartsWithJa(locale) ? lgJapanese : lgEnglish;
  return lgEnglish;
}

TLanguage LanguageFromEnvironment() {
  return ChooseLanguage([](const char *name) {
    const char *value = std::getenv(name);
    return std::string(value ? value : "");
  });
}

const char *LanguageCode(TLanguage language) { return language == lgJapanese ? "ja" : "en"; }

} // namespace lorvane
