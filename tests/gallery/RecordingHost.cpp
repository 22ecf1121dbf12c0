/*
 * Each callback of the run appends one line to Calls, in the order the run makes them, so a test
 * can compare whole runs or look for single lines. ProcessPendingEvents and CopyProgress then pass
 * control to a hook, if one is set, and AskReplace returns the preset answer. The line is recorded
 * before the hook runs, so a hook that throws still leaves its call in the list. Calls is not
 * cleared between runs on the same host.
 */
#include "RecordingHost.h"

#include <algorithm>

namespace lorvane::test {

void TRecordingHost::ShowThumbnailPage() { Calls.push_back("ShowThumbnailPage"); }
void TRecordingHost::ShowNoSelection(const std::string &text) { Calls.push_back("ShowNoSelection " + text); }
void TRecordingHost::DisableControls() { Calls.push_back("DisableControls"); }
void TRecordingHost::EnableControls() { Calls.push_back("EnableControls"); }
void TRecordingHost::SetStatusText(const std::string &text) { Calls.push_back("SetStatusText " + text); }
void TRecordingHost::ClearStatusText() { Calls.push_back("ClearStatusText"); }
void TRecordingHost::SetProgressRange(int min, int max) {
  Calls.push_back("SetProgressRange " + std::to_string(min) + ".." + std::to_string(max));
}
void TRecordingHost::SetProgressPosition(int position) {
  Calls.push_back("SetProgressPosition " + std::to_string(position));
}
void TRecordingHost::ShowThumbnail(const TThumbnailResult &result) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string name = result.FileName.substr(result.FileName.find_last_of('/') + 1);
  Calls.push_back(
      "ShowThumbnail " + name +
      (result.Ok ? " " + std::to_string(result.Thumb.Width()) + "x" + std::to_string(result.Thumb.Height())
                 : " failed"));
}
void TRecordingHost::ProcessPendingEvents() {
  Calls.push_back("ProcessPendingEvents");
  // The count rises only while a hook is set. A hook installed after a first run without one
  // therefore sees 1 at the next call, not a number carried over from that run.
  if (OnProcessEvents) OnProcessEvents(++FEventsCalls);
}
void TRecordingHost::ShowRunProblems(const std::string &text) { Calls.push_back("ShowRunProblems " + text); }
void TRecordingHost::ShowClosingNotice(const std::string &text) {
  Calls.push_back("ShowClosingNotice " + text);
}
TReplaceAnswer TRecordingHost::AskReplace(const std::string &targetPath) {
  Calls.push_back("AskReplace " + targetPath);
  return ReplaceAnswer;
}
void TRecordingHost::CopyProgress(int index, int count, const std::string &fileName) {
  Calls.push_back("CopyProgress " + std::to_string(index) + "/" + std::to_string(count) + " " + fileName);
  if (OnCopyProgress) OnCopyProgress(index, count);
}
void TRecordingHost::ReportCopyFailure(const std::string &text) {
  Calls.push_back("ReportCopyFailure " + text);
}
void TRecordingHost::OpenPage(const std::string &pagePath, const std::string &workingFolder) {
  Calls.push_back("OpenPage " + pagePath + " in " + workingFolder);
}

std::vector<std::string> TRecordingHost::CallsStartingWith(const std::string &prefix) const {
  std::vector<std::string> out;
  // rfind with position 0 tests only the start of the line; an empty prefix matches every call.
  for (const std::string &call : Calls)
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

bool TRecordingHost::Called(const std::string &call) const {
  // The whole line must match, arguments included: "CopyProgress" alone does not find
  // "CopyProgress 1/3 a.jpg".
  return std::find(Calls.begin(), Calls.end(), call) != Calls.end();
}

} // namespace lorvane::test
