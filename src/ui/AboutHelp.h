#pragma once
// The Help and About buttons of the main window.
#include <QString>

#include "Language.h"

class QWidget;

namespace lorvane {

// The help document for an executable: its path with the extension replaced by ".html"
// (a name without a dot gets ".html" appended); the English one ends in ".en.html".
QString HelpDocumentPathFor(const QString &executablePath, TLanguage language = lgJapanese);
// Opens the running executable's help document, in the language the program speaks, beside it
// or in the installed documentation folder (DocumentPath), with the default program. A missing
// document is left to that program to report.
void OpenHelp();
// The information box whose first line is the program's name and version.
QString AboutText();
void ShowAbout(QWidget *parent);

} // namespace lorvane
