#pragma once
// Qt's own texts (standard buttons, the colour chooser, the folder browser, the context
// menus of edit fields) in the language of the window.
#include <QString>

namespace lorvane {

// Installs Qt's translations for the language ("ja") from Qt's translations folder, in
// place of any installed before. False when they are not there: Qt's texts stay English.
// Needs the application object.
bool InstallQtTranslations(const QString &language);

} // namespace lorvane
