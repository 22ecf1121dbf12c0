#include "MessageBoxes.h"

#include "DocumentOpener.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "FolderBrowser.h"

namespace lorvane {

namespace {

QMessageBox::Icon IconOf(TMsgKind kind) {
  switch (kind) {
  case TMsgKind::Warning:
    return QMessageBox::Warning;
  case TMsgKind::Information:
    return QMessageBox::Information;
  case TMsgKind::Confirmation:
    return QMessageBox::Question;
  case TMsgKind::Error:
    return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

class TRealMessageService : public TMessageService {
public:
  TMsgButton Show(QWidget *parent, const TMessageRequest &request) override {
    // Messages join their lines with a single CR; the label breaks lines only at LF.
    QString text = request.Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    QMessageBox box(IconOf(request.Kind), request.Caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton *, TMsgButton>> buttons;
    for (TMsgButton b : request.Buttons) {
      auto role = (b == TMsgButton::Cancel || b == TMsgButton::No) ? QMessageBox::RejectRole
                                                                   : QMessageBox::AcceptRole;
      buttons.emplace_back(box.addButton(ButtonText(b), role), b);
    }
    if (!buttons.empty()) box.setDefaultButton(static_cast<QPushButton *>(buttons.front().first));
    box.exec();
    for (auto &[button, id] : buttons)
      if (box.clickedButton() == button) return id;
    return TMsgButton::None;
  }

  std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial) override {
    QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid()) return std::nullopt;
    return c;
  }

  std::optional<QString> ChooseFolder(QWidget *parent, const QString &title, const QString &start) override {
    TFolderBrowser browser(parent, title, start);
    if (browser.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList picked = browser.selectedFiles();
    if (picked.isEmpty() || picked.first().isEmpty()) return std::nullopt;
    return picked.first();
  }

  void OpenDocument(const QString &path) override {
    // A page or help document that does not open is said, naming it.
    StartOpener(path, QStringLiteral("xdg-open"), [path](bool ok) {
      if (!ok) ShowErrorBox(QApplication::activeWindow(), OpenFailedText(path));
    });
  }
};

TRealMessageService gRealService;
TMessageService *gService = nullptr;

} // namespace

TMessageService &Messages() { return gService ? *gService : gRealService; }

void SetMessageService(TMessageService *service) { gService = service; }

QString ButtonText(TMsgButton button) {
  switch (button) {
  case TMsgButton::Ok:
    return QStringLiteral("OK");
  case TMsgButton::Cancel:
    return QCoreApplication::translate("lorvane::MessageBoxes", "キャンセル");
  case TMsgButton::Yes:
    return QCoreApplication::translate("lorvane::MessageBoxes", "はい(&Y)");
  case TMsgButton::YesToAll:
    return QCoreApplication::translate("lorvane::MessageBoxes", "すべてはい(&A)");
  case TMsgButton::No:
    return QCoreApplication::translate("lorvane::MessageBoxes", "いいえ(&N)");
  case TMsgButton::None:
    break;
  }
  return QString();
}

TMsgButton ShowCaptioned(QWidget *parent, TMsgKind kind, const QString &caption, const QString &text,
                         std::vector<TMsgButton> buttons) {
  return Messages().Show(parent, TMessageRequest{kind, caption, text, std::move(buttons)});
}

TMsgButton ShowWarning(QWidget *parent, const QString &text, std::vector<TMsgButton> buttons) {
  return ShowCaptioned(parent, TMsgKind::Warning,
                       QCoreApplication::translate("lorvane::MessageBoxes", "警告"), text,
                       std::move(buttons));
}

TMsgButton ShowInformation(QWidget *parent, const QString &text, std::vector<TMsgButton> buttons) {
  return ShowCaptioned(parent, TMsgKind::Information,
                       QCoreApplication::translate("lorvane::MessageBoxes", "情報"), text,
                       std::move(buttons));
}

TMsgButton ShowConfirmation(QWidget *parent, const QString &text, std::vector<TMsgButton> buttons) {
  return ShowCaptioned(parent, TMsgKind::Confirmation,
                       QCoreApplication::translate("lorvane::MessageBoxes", "確認"), text,
                       std::move(buttons));
}

QString WithFullStop(const QString &text) {
  if (!text.isEmpty() && text.back() > QChar('.')) return text + QChar('.');
  return text;
}

void ShowErrorBox(QWidget *parent, const QString &text) {
  ShowCaptioned(parent, TMsgKind::Error, QStringLiteral("Lorvex"), WithFullStop(text));
}

} // namespace lorvane
