#include "MainRunHost.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <limits>

#include "DialogFit.h"
#include "MainView.h"
#include "MessageBoxes.h"
#include "MessageText.h"
#include "RunTexts.h"

namespace lorvane {

namespace {
QString Q(const std::string &s) { return QString::fromStdString(s); }

// How often a run paints the window at most (milliseconds): each paint costs the run's
// thread about a millisecond, and a fast run makes a thumbnail in less.
constexpr qint64 kFrameMs = 20;

// The progress of the item at position (1-based) of count, with the time the rest needs once
// it can be told.
QString ProgressText(int position, int count, qint64 leftMs) {
  if (leftMs < 0)
    return QCoreApplication::translate("lorvane::TMainRunHost", "%1 / %2").arg(position).arg(count);
  const qint64 seconds = std::max<qint64>(1, (leftMs + 999) / 1000);
  if (seconds < 60)
    return QCoreApplication::translate("lorvane::TMainRunHost", "%1 / %2 — 残り約 %3 秒")
        .arg(position)
        .arg(count)
        .arg(seconds);
  return QCoreApplication::translate("lorvane::TMainRunHost", "%1 / %2 — 残り約 %3 分")
      .arg(position)
      .arg(count)
      .arg((seconds + 59) / 60);
}
} // namespace

TMainRunHost::TMainRunHost(TMainView &view, TRunClock::TNow now) : FView(view), FClock(std::move(now)) {
  FClock.Start();
}

void TMainRunHost::ShowThumbnailPage() { FView.ShowThumbnailPage(); }

void TMainRunHost::ShowNoSelection(const std::string &text) {
  const TRunClockPause pause(&FClock);
  ShowConfirmation(FView.DialogOwner(), Q(text));
}

void TMainRunHost::DisableControls() { FView.SetControlsEnabled(false); }
void TMainRunHost::EnableControls() {
  const bool hadProgress = FCopyProgress && FCopyProgress->isVisible();
  FCopyProgress.reset(); // the copy is over by now, or never ran
  FView.SetControlsEnabled(true);
  if (hadProgress) FView.Activate();
  if (FCancelled) {
    const TRunClockPause pause(&FClock);
    FCopyStopped = true;
    FinishCopiedFile();
    ShowInformation(
        FView.DialogOwner(),
        QCoreApplication::translate("lorvane::TMainRunHost",
                                    "元画像のコピーを中止しました。%1 / %2 ファイルをコピーしました。")
            .arg(FCopied)
            .arg(FCopyCount));
    FCancelled = false;
  }
}

void TMainRunHost::FinishCopiedFile() {
  if (FFileUnderWay && FFileOk) ++FCopied;
  FFileUnderWay = false;
}

bool TMainRunHost::CopyCancelled() const {
  if (!FCancelled && FCopyProgress && FCopyProgress->wasCanceled()) {
    FCancelled = true;
    FFileOk = false; // stopped before this file was copied
  }
  return FCancelled;
}

bool TMainRunHost::FrameDue() const { return !FFrame.isValid() || FFrame.elapsed() >= kFrameMs; }
void TMainRunHost::Painted() { FFrame.start(); }

void TMainRunHost::SetStatusText(const std::string &text) {
  // An item that takes longer than a frame shows its name while it is made; faster ones
  // show at the next frame.
  if (FrameDue())
    FView.SetStatusText(Q(text));
  else
    FView.SetStatusTextLater(Q(text));
}
// The next item's text follows at once; the empty line would only flicker.
void TMainRunHost::ClearStatusText() { FView.SetStatusTextLater(QString()); }
void TMainRunHost::ShowClipProgress(const std::string &fileName, double done, double total) {
  FView.SetStatusText(Q(ClipProgressText(fileName, done, total)));
}
void TMainRunHost::SetProgressRange(int min, int max) {
  FCount = max;
  FView.SetProgressRange(min, max);
}

void TMainRunHost::SetProgressPosition(int position) {
  // The item at position is the one starting: those before it are done.
  if (position >= 1) FView.SetProgressText(ProgressText(position, FCount, FClock.Left(position - 1, FCount)));
  FView.SetProgressPosition(position);
}
void TMainRunHost::ShowThumbnail(const TThumbnailResult &result) { FView.ShowThumbnail(result, false); }

// Once a frame: the window paints and takes Stop and Escape at that pace, which is what the
// eye and the hand notice, instead of after every item.
void TMainRunHost::ProcessPendingEvents() {
  if (!FrameDue()) return;
  QCoreApplication::processEvents();
  Painted();
}

// The controls are disabled during the run, so only painting, Stop and the close box
// (deferred until the run ends) get through. The run waits here anyway.
void TMainRunHost::KeepResponsive() {
  QCoreApplication::processEvents();
  Painted();
}

void TMainRunHost::ShowClosingNotice(const std::string &text) {
  const TRunClockPause pause(&FClock);
  ShowCaptioned(FView.DialogOwner(), TMsgKind::Warning, QStringLiteral("Lorvane"), Q(text));
}

void TMainRunHost::ShowRunProblems(const std::string &text) {
  const TRunClockPause pause(&FClock);
  ShowCaptioned(FView.DialogOwner(), TMsgKind::Warning, QStringLiteral("Lorvane"), Q(text));
}

TReplaceAnswer TMainRunHost::AskReplace(const std::string &targetPath) {
  const TRunClockPause pause(&FClock);
  // The progress box shows itself only between files, never while a question is open; once
  // shown, it owns the question, so the question stays above it and takes the keys.
  QWidget *owner = FCopyProgress && FCopyProgress->isVisible() ? static_cast<QWidget *>(FCopyProgress.get())
                                                               : FView.DialogOwner();
  TMsgButton b =
      ShowConfirmation(owner, Q(MessageText(msg::ReplaceQuestion, {targetPath})),
                       {TMsgButton::Yes, TMsgButton::YesToAll, TMsgButton::No, TMsgButton::Cancel});
  if (b != TMsgButton::Yes && b != TMsgButton::YesToAll) FFileOk = false;
  // The time spent answering is no reason to show the progress box.
  if (FCopyProgress) FCopyClock.restart();
  FView.Activate();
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
        count, FView.DialogOwner());
    // Stops the copy between two files; the files copied so far stay.
    FCopyProgress->setCancelButtonText(ButtonText(TMsgButton::Cancel));
    FCopyProgress->setWindowTitle(QStringLiteral("Lorvane"));
    FCopyProgress->setWindowModality(Qt::WindowModal);
    KeepOnScreen(*FCopyProgress);
    FCopyProgress->setMinimumDuration(std::numeric_limits<int>::max());
    FCopyProgress->setAutoClose(false);
    FCopyProgress->setAutoReset(false);
    FCopyProgress->reset(); // stops any timer the box started for itself
    FCopyClock.start();
  }
  if (!FCancelled) {
    FinishCopiedFile();
    FCopyCount = count;
    FFileUnderWay = true;
    FFileOk = true;
  }
  FCopyProgress->setLabelText(Q(fileName));
  FCopyProgress->setValue(index - 1);
  if (!FCopyProgress->isVisible() && FCopyClock.elapsed() >= FCopyProgressDelay) FCopyProgress->show();
  QCoreApplication::processEvents();
}

void TMainRunHost::ReportCopyFailure(const std::string &text) {
  const TRunClockPause pause(&FClock);
  FFileOk = false;
  ShowErrorBox(FView.DialogOwner(), Q(text));
}

void TMainRunHost::OpenPage(const std::string &pagePath, const std::string &) {
  // A user who stopped the copy wanted the run to end there: no browser comes up after it.
  if (FCopyStopped) return;
  FPageToOpen = Q(pagePath);
}

} // namespace lorvane
