#include "Startup.h"

#include <QApplication>
#include <QFont>

#include "AppIcon.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "SingleInstance.h"

namespace lorvane {

int StartApplication(const std::string &iniPath, const std::string &lockPath, bool runEventLoop) {
  TSingleInstance guard(lockPath);
  if (guard.AnotherIsRunning()) {
    // Nothing else happens: no window, and the settings file is neither read nor written.
    ShowCaptioned(nullptr, TMsgKind::Information, QStringLiteral("Lorvex"),
                  QCoreApplication::translate("lorvane::Startup", "アプリケーションは既に起動しています"));
    return 0;
  }
  QApplication::setApplicationName(QStringLiteral("Lorvex"));
  QApplication::setWindowIcon(AppIcon());
  // Lets Wayland compositors and task bars match the window with lorvane.desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("lorvane"));
  QFont font;
  font.setFamilies(
      {QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(12);
  QApplication::setFont(font);

  TFormMain form(iniPath);
  form.show();
  if (runEventLoop)
    QApplication::exec();
  else
    form.close();
  return 0;
}

} // namespace lorvane
