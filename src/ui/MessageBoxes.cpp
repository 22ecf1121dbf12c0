#include "MessageBoxes.h"

#include "DocumentOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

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

QStyle::StandardPixmap PixmapOf(TMsgKind kind) {
  switch (kind) {
  case TMsgKind::Warning:
    return QStyle::SP_MessageBoxWarning;
  case TMsgKind::Information:
    return QStyle::SP_MessageBoxInformation;
  case TMsgKind::Confirmation:
    return QStyle::SP_MessageBoxQuestion;
  case TMsgKind::Error:
    break;
  }
  return QStyle::SP_MessageBoxCritical;
}

// The list of a box's names asks for room for its longest line and for up to about twenty-five
// rows; a screen with less room gets a smaller box, in which the list scrolls.
class TNameList : public QListWidget {
public:
  using QListWidget::QListWidget;
  QSize sizeHint() const override {
    int width = 0;
    for (int i = 0; i < count(); ++i)
      width = std::max(width, QFontMetrics(item(i)->font()).horizontalAdvance(item(i)->text()));
    const int rowHeight = std::max(sizeHintForRow(0), fontMetrics().height());
    const int rows = std::clamp(count(), 3, 25);
    const int frame = 2 * frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The item's own margins on both sides: a few pixels in every style.
    return QSize(std::clamp(width + 12 + frame + bar, 240, 900), rows * rowHeight + frame);
  }
};

// A box whose names stand in a list that scrolls, so that a long list never pushes the
// buttons off the screen: a label cannot scroll, and a message box grows with its text.
class TListedBox : public QDialog {
public:
  TListedBox(QWidget *parent, const TMessageRequest &request, const TListedText &listed)
      : QDialog(parent), FListed(listed) {
    setWindowTitle(request.Caption);
    setObjectName(QStringLiteral("ListedBox"));
    auto *icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(PixmapOf(request.Kind), nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    auto *lead = new QLabel(listed.Lead, this);
    lead->setObjectName(QStringLiteral("lblText"));
    lead->setTextFormat(Qt::PlainText);
    lead->setWordWrap(true);
    lead->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(lead, 1);

    FList = new TNameList(this);
    FList->setObjectName(QStringLiteral("lstNames"));
    FList->setAccessibleName(QCoreApplication::translate("lorvane::MessageBoxes", "ファイルの一覧"));
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QString &line : listed.Lines) {
      if (line.isEmpty()) continue;
      // A name keeps any spaces of its own past the list's indent.
      const bool name = line.startsWith(QStringLiteral("    "));
      auto *item = new QListWidgetItem(name ? line.mid(4) : line, FList);
      if (!name) { // a heading between the names
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setFlags(Qt::ItemIsEnabled);
      }
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy =
        buttons->addButton(QCoreApplication::translate("lorvane::MessageBoxes", "一覧をコピー(&C)"),
                           QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopyList"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, [this] { CopyList(); });
    for (TMsgButton b : request.Buttons) {
      const bool out = b == TMsgButton::Cancel || b == TMsgButton::No;
      QPushButton *button = buttons->addButton(ButtonText(b), out ? QDialogButtonBox::RejectRole
                                                                  : QDialogButtonBox::AcceptRole);
      connect(button, &QPushButton::clicked, this, [this, button, out] {
        FClicked = button;
        out ? QDialog::reject() : accept();
      });
      FButtons.emplace_back(button, b);
    }
    if (!FButtons.empty()) {
      auto *first = static_cast<QPushButton *>(FButtons.front().first);
      first->setDefault(true);
      first->setFocus();
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FList, 1);
    layout->addWidget(buttons);
    // Its whole size, not the two thirds of the screen Qt would give at most: fitting it into
    // the screen's room as it shows (KeepOnScreen) shrinks what does not fit.
    resize(sizeHint());
  }

  const std::vector<std::pair<QAbstractButton *, TMsgButton>> &Buttons() const { return FButtons; }
  QAbstractButton *ClickedButton() const { return FClicked; }

  void reject() override {
    // Esc and the close box answer as the way out: Cancel, else No, else the one button.
    FClicked = EscapeButton(FButtons);
    QDialog::reject();
  }

private:
  void CopyList() {
    QStringList lines = FListed.Lines;
    if (!FListed.Heading.isEmpty()) lines.prepend(FListed.Heading);
    QGuiApplication::clipboard()->setText(lines.join(QChar('\n')) + QChar('\n'));
  }

  TListedText FListed;
  QListWidget *FList = nullptr;
  std::vector<std::pair<QAbstractButton *, TMsgButton>> FButtons;
  QAbstractButton *FClicked = nullptr;
};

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

TListedText SplitListedText(const QString &text) {
  // Messages join their lines with a single CR; the label breaks lines only at LF.
  QString lf = text;
  lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  TListedText listed;
  const QStringList lines = lf.split(QChar('\n'));
  const QString indent = QStringLiteral("    ");
  qsizetype first = 0;
  while (first < lines.size() && !lines[first].startsWith(indent))
    ++first;
  if (first == lines.size()) {
    listed.Lead = lf;
    return listed;
  }
  listed.Lead = lines.mid(0, first).join(QChar('\n'));
  listed.Lines = lines.mid(first);
  for (qsizetype i = first - 1; i >= 0 && listed.Heading.isEmpty(); --i)
    listed.Heading = lines[i];
  return listed;
}

TBuiltBox BuildMessageBox(QWidget *parent, const TMessageRequest &request) {
  TBuiltBox built;
  const TListedText listed = SplitListedText(request.Text);
  if (!listed.Lines.isEmpty()) {
    auto box = std::make_unique<TListedBox>(parent, request, listed);
    built.Buttons = box->Buttons();
    built.Box = std::move(box);
    return built;
  }
  const QString &text = listed.Lead;
  auto owned = std::make_unique<QMessageBox>(IconOf(request.Kind), request.Caption, text,
                                             QMessageBox::NoButton, parent);
  QMessageBox &box = *owned;
  built.Box = std::move(owned);
  box.setTextFormat(Qt::PlainText);
  for (TMsgButton b : request.Buttons) {
    auto role =
        (b == TMsgButton::Cancel || b == TMsgButton::No) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    built.Buttons.emplace_back(box.addButton(ButtonText(b), role), b);
  }
  if (!built.Buttons.empty()) box.setDefaultButton(static_cast<QPushButton *>(built.Buttons.front().first));
  // Esc and the close box answer as the way out: Cancel, else No, else the one button.
  // With No and Cancel both rejecting, the box would otherwise pick neither and ignore them.
  if (QAbstractButton *out = EscapeButton(built.Buttons)) box.setEscapeButton(out);
  return built;
}

TMsgButton TBuiltBox::Answer() const {
  const QAbstractButton *clicked = nullptr;
  if (auto *message = dynamic_cast<const QMessageBox *>(Box.get())) clicked = message->clickedButton();
  if (auto *listed = dynamic_cast<const TListedBox *>(Box.get())) clicked = listed->ClickedButton();
  for (const auto &[button, id] : Buttons)
    if (clicked && clicked == button) return id;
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
