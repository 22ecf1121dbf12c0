#include "MainRunHost.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>

#include "HtmlBasicPage.h"
#include "HtmlColorPage.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "ThumbnailPage.h"

namespace lorvane {

namespace {
QString Q(const std::string &s) { return QString::fromStdString(s); }
} // namespace

void TMainRunHost::ShowThumbnailPage() { FForm.PageControl1->setCurrentWidget(FForm.tsThumbnail); }

void TMainRunHost::ShowNoSelection(const std::string &text) { ShowConfirmation(&FForm, Q(text)); }

void TMainRunHost::SetControlsEnabled(bool on) {
  // The three pages, then the four buttons, in this order.
  for (QWidget *w : {static_cast<QWidget *>(FForm.tsThumbnail), static_cast<QWidget *>(FForm.tsHTML1),
                     static_cast<QWidget *>(FForm.tsHTML2), static_cast<QWidget *>(FForm.btnSave),
                     static_cast<QWidget *>(FForm.btnHelp), static_cast<QWidget *>(FForm.btnAbout),
                     static_cast<QWidget *>(FForm.btnExit)})
    w->setEnabled(on);
}

void TMainRunHost::DisableControls() { SetControlsEnabled(false); }
void TMainRunHost::EnableControls() {
  FCopyProgress.reset(); // the copy is over by now, or never ran
  SetControlsEnabled(true);
}

void TMainRunHost::SetStatusText(const std::string &text) {
  FForm.tsThumbnail->plStatusBar->setText(Q(text));
  FForm.tsThumbnail->plStatusBar->repaint();
}

void TMainRunHost::ClearStatusText() { FForm.tsThumbnail->plStatusBar->clear(); }

void TMainRunHost::SetProgressRange(int min, int max) { FForm.tsThumbnail->pbList->setRange(min, max); }

void TMainRunHost::SetProgressPosition(int position) {
  // Position 0 below a range starting at 1 empties the bar.
  QProgressBar *bar = FForm.tsThumbnail->pbList;
  if (position < bar->minimum()) bar->setRange(0, bar->maximum());
  bar->setValue(position);
}

void TMainRunHost::ShowThumbnail(const TThumbnailResult &result) { FForm.ShowThumbnail(result); }

void TMainRunHost::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// The controls are disabled during the run, so only painting and the close box (deferred
// until the run ends) get through.
void TMainRunHost::KeepResponsive() { QCoreApplication::processEvents(); }

void TMainRunHost::ShowClosingNotice(const std::string &text) {
  ShowCaptioned(&FForm, TMsgKind::Warning, QStringLiteral("Lorvane"), Q(text));
}

void TMainRunHost::ShowRunProblems(const std::string &text) {
  ShowCaptioned(&FForm, TMsgKind::Warning, QStringLiteral("Lorvane"), Q(text));
}

TReplaceAnswer TMainRunHost::AskReplace(const std::string &targetPath) {
  TMsgButton b = ShowConfirmation(
      &FForm, QStringLiteral("ファイル %1 は既に存在します。\r上書きしますか？").arg(Q(targetPath)),
      {TMsgButton::Yes, TMsgButton::YesToAll, TMsgButton::No, TMsgButton::Cancel});
  switch (b) {
  case TMsgButton::Yes:
    return raYes;
  case TMsgButton::YesToAll:
    return raYesToAll;
  case TMsgButton::No:
    return raNo;
  default:
    return raCancel;
  }
}

void TMainRunHost::CopyProgress(int index, int count, const std::string &fileName) {
  // A progress box that shows itself only when the copy takes a while.
  if (!FCopyProgress) {
    FCopyProgress = std::make_unique<QProgressDialog>(QStringLiteral("元画像をコピーしています..."),
                                                      QString(), 0, count, &FForm);
    FCopyProgress->setWindowTitle(QStringLiteral("Lorvane"));
    FCopyProgress->setMinimumDuration(500);
    FCopyProgress->setWindowModality(Qt::WindowModal);
  }
  FCopyProgress->setLabelText(Q(fileName));
  FCopyProgress->setValue(index - 1);
  QCoreApplication::processEvents();
}

void TMainRunHost::ReportCopyFailure(const std::string &text) { ShowErrorBox(&FForm, Q(text)); }

void TMainRunHost::OpenPage(const std::string &pagePath, const std::string &) {
  Messages().OpenDocument(Q(pagePath));
}

} // namespace lorvane
