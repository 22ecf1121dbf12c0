#include "ConsoleHost.h"

#include <cstdio>
#include <iostream>

#include "EntrySteps.h"
#include "ImageSource.h"
#include "MessageText.h"
#include "OpenWithDefault.h"
#include "RunTexts.h"
#include "TerminalText.h"

namespace lorvane {

namespace {

constexpr int kBarWidth = 24;

// "a/b.jpg" gives "b.jpg"; a path without a slash is returned whole.
std::string NameOf(const std::string &path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The notices join their lines with CR alone, which a console would overprint.
// The names in them are escaped, every other control as well.
std::string WithNewlines(std::string text) {
  // The swap has to come before the escaping: a CR still there would be escaped as a control and
  // no longer break the line.
  for (char &c : text)
    if (c == '\r') c = '\n';
  return TerminalText(text, true);
}

// A question's lines joined into one: a Japanese line ends in its full stop and needs no
// blank, any other gets one.
std::string OnOneLine(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') {
      out += c;
      continue;
    }
    // A last byte below 0x80 is ASCII, so "Replace it?" gets a blank after it; the last byte of a
    // multi-byte UTF-8 character, such as the Japanese full stop, gets none. A CR at the very
    // start adds nothing.
    if (!out.empty() && static_cast<unsigned char>(out.back()) < 0x80) out += ' ';
  }
  return out;
}

} // namespace

// The console and the settings are kept by reference, so both must outlive the host.
TConsoleHost::TConsoleHost(TConsole &console, const TAlbumSettings &settings, TExistingCopies existing)
    : FConsole(console), FSettings(settings), FExisting(existing), FStart(std::chrono::steady_clock::now()) {}

double TConsoleHost::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
}

// Does nothing unless a bar is open, so callers need not check first.
void TConsoleHost::EndProgressLine() {
  if (!FLineOpen) return;
  FConsole.Err << "\n";
  FLineOpen = false;
}

void TConsoleHost::DrawBar(int done, int count, const std::string &label, const std::string &name) {
  // Rounds down: 5 of 12 fills 5 * 24 / 12 = 10 cells, 1 of 100 none. A count of 0 draws an empty
  // bar instead of dividing by it. done must stay within 0 to count, or one of the two lengths
  // turns negative.
  const int filled = count > 0 ? done * kBarWidth / count : 0;
  std::string bar =
      "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '-') + "]";
  char rate[32] = "";
  // The mean rate since FStart: 30 done in 12 seconds print as 2.5/s. It is left out while either
  // number is 0.
  if (const double seconds = Seconds(); done > 0 && seconds > 0)
    std::snprintf(rate, sizeof rate, "  %.1f/s", done / seconds);
  // Back to the line's start and clear it, so a shorter name leaves nothing behind.
  FConsole.Err << "\r\x1b[K" << label << bar << " " << done << "/" << count << rate << "  "
               << TerminalText(name) << std::flush;
  FLineOpen = true;
}

void TConsoleHost::ShowNoSelection(const std::string &text) {
  EndProgressLine();
  FConsole.Err << "lorvane-make: " << TerminalText(text) << "\n";
}

// There are no controls to enable; the call serves to close the bar's line before other text
// follows.
void TConsoleHost::EnableControls() { EndProgressLine(); }

void TConsoleHost::SetProgressRange(int, int max) {
  // The clock restarts here, so the rate leaves out the time between the host's construction and
  // this call.
  FCount = max;
  FStart = std::chrono::steady_clock::now();
}

void TConsoleHost::SetProgressPosition(int position) {
  FPosition = position;
  if (position == 0) EndProgressLine();
}

void TConsoleHost::SetStatusText(const std::string &) {
  // The run sets the status right before it makes the thumbnail of entry FPosition.
}

void TConsoleHost::ShowThumbnail(const TThumbnailResult &result) {
  const std::string name = NameOf(result.FileName);
  if (FConsole.ErrIsTerminal) {
    DrawBar(FPosition, FCount, "", name);
    return;
  }
  FConsole.Err << FPosition << "/" << FCount << " " << TerminalText(name);
  if (!result.Ok && result.Refusal)
    FConsole.Err << ": " << TerminalText(OnOneLine(RefusalText(result.Refusal))) << ", skipped";
  else if (!result.Ok)
    FConsole.Err << ": not a readable picture, skipped";
  else if (IsTooSmall(result.ImageWidth, result.ImageHeight, FSettings))
    FConsole.Err << ": " << result.ImageWidth << "x" << result.ImageHeight
                 << " is not larger than the box, skipped";
  FConsole.Err << "\n";
}

void TConsoleHost::ShowClipProgress(const std::string &fileName, double done, double total) {
  // On a terminal the clip's seconds take the bar; elsewhere its line says only the end.
  if (FConsole.ErrIsTerminal) {
    DrawBar(int(done), int(total + 0.5), "video ", fileName);
  } else if (total > 0 && done >= total) {
    FConsole.Err << "video " << TerminalText(fileName) << ": " << int(total + 0.5) << " s made\n";
  }
}

void TConsoleHost::ShowClosingNotice(const std::string &text) {
  EndProgressLine();
  FConsole.Err << WithNewlines(text) << "\n";
}

void TConsoleHost::ShowRunProblems(const std::string &text) {
  EndProgressLine();
  FConsole.Err << WithNewlines(text) << "\n";
}

TReplaceAnswer TConsoleHost::AskReplace(const std::string &targetPath) {
  // An option given up front answers without a question and leaves the bar as it is.
  if (FExisting == ecOverwrite) return raYes;
  if (FExisting == ecKeep) return raNo;
  EndProgressLine();
  if (!FConsole.CanAsk) {
    FConsole.Err << "lorvane-make: kept the existing " << TerminalText(targetPath)
                 << " (--overwrite replaces it)\n";
    return raNo;
  }
  for (;;) {
    // The window's question, with the answers it offers.
    FConsole.Err << TerminalText(OnOneLine(MessageText(msg::ReplaceQuestion, {targetPath})))
                 << " [y]es/[a]ll/[n]o/[c]ancel: " << std::flush;
    std::string answer;
    // At the end of input no answer can come, and asking again would loop forever, so it counts as
    // cancel. Any other unknown answer, an empty line too, repeats the question.
    if (!std::getline(FConsole.In, answer)) {
      FConsole.Err << "\n";
      return raCancel;
    }
    if (answer == "y" || answer == "Y" || answer == "yes") return raYes;
    // The host does not remember this answer; it is up to the caller to stop asking.
    if (answer == "a" || answer == "A" || answer == "all") return raYesToAll;
    if (answer == "n" || answer == "N" || answer == "no") return raNo;
    if (answer == "c" || answer == "C" || answer == "cancel") return raCancel;
  }
}

void TConsoleHost::CopyProgress(int index, int count, const std::string &fileName) {
  if (FConsole.ErrIsTerminal)
    DrawBar(index, count, "copy ", fileName);
  else
    FConsole.Err << "copy " << index << "/" << count << " " << TerminalText(fileName) << "\n";
}

void TConsoleHost::ReportCopyFailure(const std::string &text) {
  EndProgressLine();
  FConsole.Err << "lorvane-make: " << TerminalText(text) << "\n";
}

void TConsoleHost::OpenPage(const std::string &pagePath, const std::string &) {
  // A failed start gives only a message: nothing is returned to the caller.
  if (OpenWithDefaultProgram(pagePath) < 0)
    FConsole.Err << "lorvane-make: no program to open " << TerminalText(pagePath) << "\n";
}

} // namespace lorvane
