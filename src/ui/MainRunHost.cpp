#include "MainRunHost.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <limits>

#include "HtmlBasicPage.h"
#include "HtmlColorPage.h"
#include "Main.h"
#include "MessageBoxes.h"
#include "MessageText.h"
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
  const bool hadProgress = FCopyProgress && FCopyProgress->isVisible();
  FCopyProgress.reset(); // the copy is over by now, or never ran
  SetControlsEnabled(true);
  if (hadProgress) FForm.activateWindow();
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
  // The progress box shows itself only between files, never while a question is open; once
  // shown, it owns the question, so the question stays above it and takes the keys.
  QWidget *owner = FCopyProgress && FCopyProgress->isVisible() ? static_cast<QWidget *>(FCopyProgress.get())
                                                               : static_cast<QWidget *>(&FForm);
  TMsgButton b =
      ShowConfirmation(owner, Q(MessageText(msg::ReplaceQuestion, {targetPath})),
                       {TMsgButton::Yes, TMsgButton::YesToAll, TMsgButton::No, TMsgButton::Cancel});
  // The time spent answering is no reason to show the progress box.
  if (FCopyProgress) FCopyClock.restart();
  FForm.activateWindow();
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
  // A progress box that shows itself only when the copy takes a while. It is shown here,
  // between two files, and not by a timer of its own that could open it over a question.
  if (!FCopyProgress) {
    FCopyProgress = std::make_unique<QProgressDialog>(
        QCoreApplication::translate("lorvane::TMainRunHost", "元画像をコピーしています..."), QString(), 0,
        count, &FForm);
    FCopyProgress->setWindowTitle(QStringLiteral("Lorvane"));
    FCopyProgress->setWindowModality(Qt::WindowModal);
    FCopyProgress->setMinimumDuration(std::numeric_limits<int>::max());
    FCopyProgress->setAutoClose(false);
    FCopyProgress->setAutoReset(false);
    FCopyProgress->reset(); // stops any timer the box started for itself
    FCopyClock.start();
  }
  FCopyProgress->setLabelText(Q(fileName));
  FCopyProgress->setValue(index - 1);
  if (!FCopyProgress->isVisible() && FCopyClock.elapsed() >= FCopyProgressDelay) FCopyProgress->show();
  QCoreApplication::processEvents();
}

void TMainRunHost::ReportCopyFailure(const std::string &text) { ShowErrorBox(&FForm, Q(text)); }

void TMainRunHost::OpenPage(const std::string &pagePath, const std::string &) {
  Messages().OpenDocument(Q(pagePath));
}

} // namespace lorvane
