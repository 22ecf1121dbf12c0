#pragma once
// The program's English: translations/lorvane_en.ts, compiled into the program at build time.
// Japanese is the source text and needs no translation.
#include "Language.h"

namespace lorvane {

// Loads the translation of `language` and routes the core's messages (MessageText) through it;
// Japanese goes back to the source texts. Call at start, before any thread is made. False when
// the translation could not be loaded, which leaves every text as it was.
bool LoadTranslation(TLanguage language);
// LoadTranslation, then installs it on the running application, so that the texts of windows
// and dialogs made from then on (tr) follow it too. Needs the QCoreApplication.
bool InstallTranslation(TLanguage language);
// The language the program speaks: Japanese until an English translation has been loaded.
TLanguage TranslationLanguage();

} // namespace lorvane
