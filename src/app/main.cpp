// The GUI entry. Reads no arguments.
#include <QApplication>

#include "AlbumSettings.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Translation.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  lorvane::InstallTranslation(lorvane::LanguageFromEnvironment());
  // Qt's own texts (standard buttons, the colour chooser, the folder browser) follow: in
  // English they need no translation.
  if (lorvane::TranslationLanguage() == lorvane::lgJapanese) lorvane::InstallQtTranslations(QStringLiteral("ja"));
  return lorvane::StartApplication(lorvane::SettingsPath(), lorvane::InstanceLockPath());
}
