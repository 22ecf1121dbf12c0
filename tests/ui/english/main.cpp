#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "Translation.h"

// Qt and the font libraries keep caches until exit that the leak checker would report.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char **argv) {
  // Test discovery runs the program outside CTest's environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LORVANE_LANG", "en", 1);
  QApplication app(argc, argv);
  if (!lorvane::InstallTranslation(lorvane::LanguageFromEnvironment())) return 3;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
