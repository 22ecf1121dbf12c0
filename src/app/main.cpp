// The GUI entry. Reads no arguments.
#include <QApplication>

#include "AlbumSettings.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "Startup.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  lorvane::InstallQtTranslations(QStringLiteral("ja"));
  return lorvane::StartApplication(lorvane::SettingsPath(), lorvane::InstanceLockPath());
}
