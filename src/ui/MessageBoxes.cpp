/*
 * Puts messages, questions, and colour and folder choices to the user as dialogs, behind a service
 * that can be swapped. The Show functions gather caption, text and buttons into a request and hand
 * it to whichever service Messages() returns at that moment. The built-in service turns the
 * request into a QMessageBox, blocks until it closes and maps the clicked button back to a
 * TMsgButton. The current service is shared by the whole program through one unguarded pointer.
 */
#include "MessageBoxes.h"

#include "DocumentOpener.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "DialogFit.h"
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

// Cancel is looked for through the whole list before No, so Yes, No, Cancel gives Cancel wherever
// it stands. A lone OK serves as its own way out; Yes with YesToAll yields nullptr, and the box
// keeps Qt's own Esc handling.
QAbstractButton *EscapeButton(const std::vector<std::pair<QAbstractButton *, TMsgButton>> &buttons) {
  for (TMsgButton wanted : {TMsgButton::Cancel, TMsgButton::No})
    for (const auto &[button, id] : buttons)
      if (id == wanted) return button;
  return buttons.size() == 1 ? buttons.front().first : nullptr;
}

class TRealMessageService : public TMessageService {
public:
  TMsgButton Show(QWidget *parent, const TMessageRequest &request) override {
    TBuiltBox built = BuildMessageBox(parent, request);
    KeepOnScreen(*built.Box);
    built.Box->exec();
    // The answer is read from the box itself, so built has to outlive exec().
    return built.Answer();
  }

  std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial) override {
    QColorDialog dialog(initial, parent);
    KeepOnScreen(dialog);
    // Cancelling gives nullopt rather than the initial colour, so a caller can tell it from
    // choosing the same colour again.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor c = dialog.selectedColor();
    if (!c.isValid()) return std::nullopt;
    return c;
  }

  std::optional<QString> ChooseFolder(QWidget *parent, const QString &title, const QString &start) override {
    TFolderBrowser browser(parent, title, start);
    KeepOnScreen(browser);
    if (browser.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList picked = browser.selectedFiles();
    if (picked.isEmpty() || picked.first().isEmpty()) return std::nullopt;
    return picked.first();
  }

  void OpenDocument(const QString &path) override {
    // A page or help document that does not open is said, naming it.
    StartOpener(path, QStringLiteral("xdg-open"), [path](bool ok) {
      // The lambda holds its own copy of path, so the text is valid whenever the callback runs.
      // The error goes through Messages() and so reaches a replacement service too.
      if (!ok) ShowErrorBox(QApplication::activeWindow(), OpenFailedText(path));
    });
  }
};

TRealMessageService gRealService;
// Not owned; null means gRealService answers.
TMessageService *gService = nullptr;

} // namespace

TBuiltBox BuildMessageBox(QWidget *parent, const TMessageRequest &request) {
  // Messages join their lines with a single CR; the label breaks lines only at LF.
  QString text = request.Text;
  // The pair goes first: "a\r\nb" becomes "a\nb", while replacing lone CRs first would leave two
  // line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  TBuiltBox built;
  built.Box = std::make_unique<QMessageBox>(IconOf(request.Kind), request.Caption, text,
                                            QMessageBox::NoButton, parent);
  QMessageBox &box = *built.Box;
  // Keeps Qt from reading file names or other text with angle brackets as markup.
  box.setTextFormat(Qt::PlainText);
  for (TMsgButton b : request.Buttons) {
    auto role =
        (b == TMsgButton::Cancel || b == TMsgButton::No) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    built.Buttons.emplace_back(box.addButton(ButtonText(b), role), b);
  }
  // Enter takes the first button requested, so the order of request.Buttons matters to callers.
  // The cast holds because addButton made each of these as a QPushButton.
  if (!built.Buttons.empty()) box.setDefaultButton(static_cast<QPushButton *>(built.Buttons.front().first));
  // Esc and the close box answer as the way out: Cancel, else No, else the one button.
  // With No and Cancel both rejecting, the box would otherwise pick neither and ignore them.
  if (QAbstractButton *out = EscapeButton(built.Buttons)) box.setEscapeButton(out);
  return built;
}

// Compares pointers to buttons the box owns, so it works only while Box lives. None means that no
// requested button was clicked, as when the request listed none.
TMsgButton TBuiltBox::Answer() const {
  for (const auto &[button, id] : Buttons)
    if (Box->clickedButton() == button) return id;
  return TMsgButton::None;
}

TMessageService &Messages() { return gService ? *gService : gRealService; }

// The service must stay alive until another is set; nullptr brings back the built-in one.
void SetMessageService(TMessageService *service) { gService = service; }

// The letter after & is the button's access key. Texts are translated at each call, so a newly
// installed translation shows in the next box.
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
