// The GUI entry. Besides --version and --help it reads no arguments of its own.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "AlbumSettings.h"
#include "ClipLibrary.h"
#include "ImageFolderScan.h"
#include "ProcessAllocator.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "Startup.h"
#include "Translation.h"

int main(int argc, char *argv[]) {
  // Answered before anything else, so they need neither a display nor the settings file.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("lorvane " LORVANE_VERSION "\n", stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    const std::string usage =
        "Usage: lorvane\n"
        "Starts the Lorvane window, which makes a web album of the pictures of a\n"
        "folder, in these formats:\n"
        "  " +
        lorvane::ImageFormatList("\n  ") +
        "\n"
        "See lorvane(1) for the settings file and lorvane-make(1) for the command line.\n";
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  lorvane::SetUpAllocator();
  lorvane::SetUpClipLibraries();
  QApplication app(argc, argv);
  lorvane::InstallTranslation(lorvane::LanguageFromEnvironment());
  // Qt's own texts (standard buttons, the colour chooser, the folder browser) follow: in
  // English they need no translation.
  if (lorvane::TranslationLanguage() == lorvane::lgJapanese)
    lorvane::InstallQtTranslations(QStringLiteral("ja"));
  return lorvane::StartApplication(lorvane::SettingsPath(), lorvane::InstanceLockPath());
}
