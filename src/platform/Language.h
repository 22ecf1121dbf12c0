#pragma once
// Which language the program speaks: Japanese for a Japanese locale, English for any other.
#include <functional>
#include <string>

namespace lorvane {

enum TLanguage { lgJapanese, lgEnglish };

// Reads one environment variable; an unset variable reads as empty.
using TEnvironmentReader = std::function<std::string(const char *name)>;

// LORVANE_LANG=ja|en decides when set to one of those. Otherwise the locale (the first set of
// LC_ALL, LC_MESSAGES and LANG) does, outranked by the first entry of LANGUAGE when that is set
// and the locale is not "C" or "POSIX": a value starting with "ja" is Japanese, any other English,
// and English when nothing is set.
TLanguage ChooseLanguage(const TEnvironmentReader &environment);
// ChooseLanguage on the process environment.
TLanguage LanguageFromEnvironment();

// "ja" or "en".
const char *LanguageCode(TLanguage language);

} // namespace lorvane
