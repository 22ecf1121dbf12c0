#include "Startup.h"

#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <memory>

#include "AppIcon.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "SingleInstance.h"

namespace lorvane {

int StartApplication(const std::string &iniPath, const std::string &lockPath, bool runEventLoop) {
  TSingleInstance guard(lockPath);
  if (guard.AnotherIsRunning()) {
    // Nothing else happens: no window, and the settings file is neither read nor written.
    // The running window comes forward; the notice only when it cannot be reached.
    if (guard.AskToComeForward()) return 0;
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
  // A second start asks this window to come forward.
  std::unique_ptr<QSocketNotifier> requests;
  if (const int fd = guard.ListenForRequests(); fd >= 0) {
    requests = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(requests.get(), &QSocketNotifier::activated, &form,
                     [&] { guard.ServeRequest([&] { form.ComeForward(); }); });
  }
  form.show();
  if (runEventLoop)
    QApplication::exec();
  else
    form.close();
  return 0;
}

} // namespace lorvane
