#include "DocumentOpener.h"

#include <QTimer>
#include <memory>
#include <sys/wait.h>

#include "MessageText.h"
#include "OpenWithDefault.h"

namespace lorvane {

namespace {

// The opener is not a QProcess: one still running when the window closes would be killed
// with it, and with it the browser it may have become.
constexpr int PollMs = 100;
constexpr int PollLimit = 600; // a minute

void Poll(pid_t pid, int round, std::shared_ptr<std::function<void(bool)>> done) {
  int status = 0;
  const pid_t ended = ::waitpid(pid, &status, WNOHANG);
  if (ended == pid) {
    (*done)(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return;
  }
  if (ended < 0 || round >= PollLimit) {
    (*done)(true);
    return;
  }
  QTimer::singleShot(PollMs, [pid, round, done] { Poll(pid, round + 1, done); });
}

} // namespace

void StartOpener(const QString &path, const QString &program, std::function<void(bool ok)> done) {
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
  const pid_t pid = OpenWithDefaultProgram(path.toStdString(), program.toStdString());
  if (pid < 0) {
    QTimer::singleShot(0, [shared] { (*shared)(false); });
    return;
  }
  QTimer::singleShot(0, [pid, shared] { Poll(pid, 0, shared); });
}

QString OpenFailedText(const QString &path) {
  return QString::fromStdString(MessageText(msg::CannotOpenDocument, {path.toStdString()}));
}

} // namespace lorvane
