#pragma once
// The main window as the host of a generation run.
#include <memory>

#include <QElapsedTimer>
#include <QProgressDialog>

#include "RunClock.h"
#include "RunHost.h"

namespace lorvane {

class TMainView;

class TMainRunHost : public TRunHost {
public:
  // now: the run's clock (a steady one when empty), started here.
  explicit TMainRunHost(TMainView &view, TRunClock::TNow now = TRunClock::TNow());

  void ShowThumbnailPage() override;
  void ShowNoSelection(const std::string &text) override;
  void DisableControls() override;
  void EnableControls() override;
  void SetStatusText(const std::string &text) override;
  void ClearStatusText() override;
  void SetProgressRange(int min, int max) override;
  void SetProgressPosition(int position) override;
  void ShowThumbnail(const TThumbnailResult &result) override;
  void ShowClipProgress(const std::string &fileName, double done, double total) override;
  void ProcessPendingEvents() override;
  void KeepResponsive() override;
  void ShowClosingNotice(const std::string &text) override;
  void ShowRunProblems(const std::string &text) override;
  TReplaceAnswer AskReplace(const std::string &targetPath) override;
  void CopyProgress(int index, int count, const std::string &fileName) override;
  void ReportCopyFailure(const std::string &text) override;
  bool CopyCancelled() const override;
  // Keeps the page for the window to open once it knows the run made something: an album
  // of no item is nothing to look at.
  void OpenPage(const std::string &pagePath, const std::string &workingFolder) override;

  // The page the run asked to open; "" when it asked none, or the user stopped its copy.
  const QString &PageToOpen() const { return FPageToOpen; }
  // The run's time, without the time its boxes stayed open.
  const TRunClock &Clock() const { return FClock; }

  // How long a copy runs before its progress box shows (milliseconds).
  void SetCopyProgressDelay(qint64 ms) { FCopyProgressDelay = ms; }
  // The copy's progress box while a copy runs; nullptr before and after.
  QProgressDialog *CopyProgressBox() const { return FCopyProgress.get(); }

private:
  // Counts the file under way as copied, unless it failed, was kept or was never started.
  void FinishCopiedFile();
  // A frame has passed since the window last painted for the run (or it never did).
  bool FrameDue() const;
  void Painted();

  TMainView &FView;
  TRunClock FClock;
  QElapsedTimer FFrame; // since the window last painted for the run
  QString FPageToOpen;
  int FCount = 0; // the run's items, for "n of N"
  int FCopyCount = 0;
  int FCopied = 0;
  bool FFileUnderWay = false;
  mutable bool FFileOk = false;
  mutable bool FCancelled = false;
  bool FCopyStopped = false;
  std::unique_ptr<QProgressDialog> FCopyProgress;
  QElapsedTimer FCopyClock;
  qint64 FCopyProgressDelay = 500;
};

} // namespace lorvane
