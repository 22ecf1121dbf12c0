#pragma once
// The one message-box service every window uses. Tests install their own to answer
// modal boxes and choosers without showing them.
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QDialog;
class QWidget;

namespace lorvane {

enum class TMsgKind { Warning, Information, Confirmation, Error };
enum class TMsgButton { None, Ok, Cancel, Yes, YesToAll, No };

struct TMessageRequest {
  TMsgKind Kind = TMsgKind::Information;
  QString Caption; // the window title
  QString Text;
  std::vector<TMsgButton> Buttons{TMsgButton::Ok};
};

class TMessageService {
public:
  virtual ~TMessageService() = default;
  // Shows a modal box; the button pressed, TMsgButton::None when closed otherwise.
  virtual TMsgButton Show(QWidget *parent, const TMessageRequest &request) = 0;
  // The colour chooser, opened at initial; nullopt when cancelled.
  virtual std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial) = 0;
  // The folder browser: folders only, showing the highlighted path; nullopt when cancelled.
  virtual std::optional<QString> ChooseFolder(QWidget *parent, const QString &title,
                                              const QString &start) = 0;
  // Hands a local file to its default program; a failed start is shown in an error box
  // that names the file.
  virtual void OpenDocument(const QString &path) = 0;
};

// A message's text before its first line of names, and the lines from there on: the names
// (indented by four spaces) and the headings and blank lines between them.
struct TListedText {
  QString Lead;      // its lines joined by LF
  QStringList Lines; // empty when the text names nothing
  QString Heading;   // the line of Lead above the first names, the list's own heading
};
TListedText SplitListedText(const QString &text);

// The real service's box for a request, built but not shown, and its buttons' answers: a
// message box, or for a text that names files (TListedText) a box that lists them in a list
// that scrolls, "lstNames", with a button "btnCopyList" that copies the heading and the lines to
// the clipboard.
struct TBuiltBox {
  std::unique_ptr<QDialog> Box;
  std::vector<std::pair<QAbstractButton *, TMsgButton>> Buttons;
  // The button pressed; TMsgButton::None when none was.
  TMsgButton Answer() const;
};
TBuiltBox BuildMessageBox(QWidget *parent, const TMessageRequest &request);

// The service in use: the real one unless a test installed another.
TMessageService &Messages();
// Installs a service (nullptr restores the real one). The caller keeps ownership.
void SetMessageService(TMessageService *service);

// The button texts of the boxes.
QString ButtonText(TMsgButton button);

// The three kinds, with their captions "警告", "情報", "確認".
TMsgButton ShowWarning(QWidget *parent, const QString &text,
                       std::vector<TMsgButton> buttons = {TMsgButton::Ok});
TMsgButton ShowInformation(QWidget *parent, const QString &text,
                           std::vector<TMsgButton> buttons = {TMsgButton::Ok});
TMsgButton ShowConfirmation(QWidget *parent, const QString &text,
                            std::vector<TMsgButton> buttons = {TMsgButton::Ok});
// A box with its own caption ("Lorvane" for the run's notices, "確認" for the drive root).
TMsgButton ShowCaptioned(QWidget *parent, TMsgKind kind, const QString &caption, const QString &text,
                         std::vector<TMsgButton> buttons = {TMsgButton::Ok});
// The standard error box: stop icon, title "Lorvex", a full stop added when the text's
// last character sorts after ".".
void ShowErrorBox(QWidget *parent, const QString &text);
QString WithFullStop(const QString &text);

} // namespace lorvane
