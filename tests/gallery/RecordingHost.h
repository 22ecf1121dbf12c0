#pragma once
// A run host that records every call as one line of text, and answers as told.
#include <functional>
#include <string>
#include <vector>

#include "RunHost.h"

namespace lorvane::test {

class TRecordingHost : public TRunHost {
public:
  std::vector<std::string> Calls;
  TReplaceAnswer ReplaceAnswer = raYes;
  // Called inside ProcessPendingEvents with the number of that call (1-based); may throw.
  std::function<void(int)> OnProcessEvents;
  // Called inside CopyProgress with its index and count; may request a stop.
  std::function<void(int, int)> OnCopyProgress;
  // Called with a clip's progress (not recorded among the calls); may request a stop.
  std::function<void(const std::string &, double, double)> OnClipProgress;

  void ShowThumbnailPage() override;
  void ShowNoSelection(const std::string &text) override;
  void DisableControls() override;
  void EnableControls() override;
  void SetStatusText(const std::string &text) override;
  void ClearStatusText() override;
  void SetProgressRange(int min, int max) override;
  void SetProgressPosition(int position) override;
  void ShowThumbnail(const TThumbnailResult &result) override;
  void ProcessPendingEvents() override;
  void ShowClosingNotice(const std::string &text) override;
  void ShowRunProblems(const std::string &text) override;
  TReplaceAnswer AskReplace(const std::string &targetPath) override;
  void CopyProgress(int index, int count, const std::string &fileName) override;
  void ReportCopyFailure(const std::string &text) override;
  void OpenPage(const std::string &pagePath, const std::string &workingFolder) override;
  void ShowClipProgress(const std::string &fileName, double done, double total) override {
    if (OnClipProgress) OnClipProgress(fileName, done, total);
  }

  // The calls whose line starts with the prefix.
  std::vector<std::string> CallsStartingWith(const std::string &prefix) const;
  bool Called(const std::string &call) const;

private:
  int FEventsCalls = 0;
};

} // namespace lorvane::test
