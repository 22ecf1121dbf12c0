// The GUI entry. Reads no arguments.
#include <QApplication>

#include "AlbumSettings.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Translation.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  lorvane::InstallTranslation(lorvane::LanguageFromEnvironment());
  return lorvane::StartApplication(lorvane::SettingsPath(), lorvane::InstanceLockPath());
}
