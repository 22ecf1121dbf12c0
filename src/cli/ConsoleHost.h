#pragma once
// The run host of the batch command: progress, notices and questions on the console.
#include <chrono>
#include <iosfwd>
#include <string>

#include "AlbumSettings.h"
#include "CliOptions.h"
#include "RunHost.h"

namespace lorvane {

// Where the command talks to: the streams and what they are connected to.
struct TConsole {
  std::ostream &Out;
  std::ostream &Err;
  std::istream &In;
  bool ErrIsTerminal = false; // draw a progress bar instead of one line per image
  bool CanAsk = false;        // stdin and stderr are a terminal: questions can be answered
};

class TConsoleHost : public TRunHost {
public:
  // settings: those of the run, for the skip rule in the progress lines.
  TConsoleHost(TConsole &console, const TAlbumSettings &settings, TExistingCopies existing);

  void ShowThumbnailPage() override {}
  void ShowNoSelection(const std::string &text) override;
  void DisableControls() override {}
  void EnableControls() override;
  void SetStatusText(const std::string &text) override;
  void ClearStatusText() override {}
  void SetProgressRange(int min, int max) override;
  void SetProgressPosition(int position) override;
  void ShowThumbnail(const TThumbnailResult &result) override;
  void ShowClipProgress(const std::string &fileName, double done, double total) override;
  void ProcessPendingEvents() override {}
  void ShowClosingNotice(const std::string &text) override;
  void ShowRunProblems(const std::string &text) override;
  TReplaceAnswer AskReplace(const std::string &targetPath) override;
  void CopyProgress(int index, int count, const std::string &fileName) override;
  void ReportCopyFailure(const std::string &text) override;
  void OpenPage(const std::string &pagePath, const std::string &workingFolder) override;

  // Ends an open progress line, so that the next text starts on a line of its own.
  void EndProgressLine();

private:
  // One progress display: a bar on a terminal, else nothing (lines come per image).
  void DrawBar(int done, int count, const std::string &label, const std::string &name);
  double Seconds() const;

  TConsole &FConsole;
  const TAlbumSettings &FSettings;
  TExistingCopies FExisting;
  std::chrono::steady_clock::time_point FStart;
  int FCount = 0;
  int FPosition = 0;
  bool FLineOpen = false;
};

} // namespace lorvane
