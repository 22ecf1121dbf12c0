#include "RunTexts.h"

#include "MessageText.h"
#include "PageText.h"

#include "TextCodec.h"

namespace lorvane {

std::string NoSelectionText() { return MessageText(msg::NoSelection); }

std::string ConvertingStatusText(int position, int count, const std::string &fileName) {
  // The status line is text: a name that is not UTF-8 shows as its CP932 characters.
  return MessageText(msg::Converting,
                     {std::to_string(position), std::to_string(count), ReadableName(fileName)});
}

std::string ConvertingInTreeText(int position, int count, const std::string &folder) {
  return MessageText(msg::ConvertingInTree,
                     {GroupThousands(position), GroupThousands(count), ReadableName(folder)});
}

// copied matters only when skipNotice is 1; for other values the short notice is chosen whatever
// copied says.
std::string ClosingNoticeText(int skipNotice, bool copied, const std::vector<std::string> &tooSmall) {
  std::string text = MessageText(skipNotice != 1 ? msg::ClosingNoticeShort
                                 : copied        ? msg::ClosingNoticeCopied
                                                 : msg::ClosingNoticeFull);
  if (tooSmall.empty()) return text;
  text += "\r\r" + MessageText(msg::LeftOutTooSmall);
  for (const std::string &name : tooSmall)
    text += "\r    " + name;
  return text;
}

std::string ClipProgressText(const std::string &fileName, double done, double total) {
  return MessageText(msg::ClipProgress,
                     {ReadableName(fileName), std::to_string(int(done)), std::to_string(int(total + 0.5))});
}

std::string NoOutputFolderText() { return MessageText(msg::NoOutputFolder); }

std::string ImageFormatUnavailableText(const char *formatName) {
  return MessageText(msg::ImageFormatUnavailable, {formatName, "[Gallery] ImageFormat"});
}

std::string OutputFolderBusyText(const std::string &outputFolder) {
  return MessageText(msg::OutputFolderBusy, {outputFolder});
}

std::string OutputOnSourceText(const std::string &targetPath) {
  return MessageText(msg::OutputOnSource, {targetPath});
}

std::string OutputFoldersSameText(const std::string &first, const std::string &second) {
  return MessageText(msg::OutputFoldersSame, {first, second});
}

namespace {

// Bytes in MiB, rounded up: a need is never shown smaller than it is.
std::string MiB(uint64_t bytes) { return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20); }

} // namespace

std::string RefusalText(const TReadRefusal &refusal) {
  switch (refusal.Kind) {
  case TRefusalKind::None:
    return std::string();
  case TRefusalKind::NotAPicture:
    return MessageText(msg::RefusedNotAPicture);
  case TRefusalKind::CannotOpen:
    return MessageText(msg::RefusedCannotOpen, {refusal.Detail});
  case TRefusalKind::Damaged:
    return refusal.Detail.empty() ? MessageText(msg::RefusedDamaged)
                                  : MessageText(msg::RefusedDamagedWord, {refusal.Detail});
  case TRefusalKind::TooManyPixels:
    return MessageText(
        msg::RefusedTooManyPixels,
        {std::to_string(refusal.Width), std::to_string(refusal.Height), std::to_string(refusal.Limit)});
  case TRefusalKind::OverBudget:
    return MessageText(msg::RefusedOverBudget, {MiB(refusal.Need), std::to_string(refusal.Limit >> 20)});
  case TRefusalKind::NoStill:
    return MessageText(msg::RefusedNoStill, {refusal.Detail});
  }
  return std::string();
}

std::string NameWithRefusal(const std::string &name, const TReadRefusal &refusal) {
  const std::string why = RefusalText(refusal);
  return why.empty() ? name : name + " (" + why + ")";
}

std::string RunProblemsText(const TRunProblems &problems) {
  std::string out;
  auto section = [&out](const TMessageId &heading, const std::vector<std::string> &names) {
    if (names.empty()) return;
    if (!out.empty()) out += "\r\r";
    out += MessageText(heading);
    for (const std::string &name : names)
      out += "\r    " + ReadableName(name); // a name that is not UTF-8 as its CP932 characters
  };
  section(msg::LeftOutUnreadable, problems.Unreadable);
  section(msg::LeftOutTooLarge, problems.TooLarge);
  section(msg::LeftOutUnsaved, problems.Unsaved);
  section(msg::UnusableColors, problems.UnusableColors);
  section(msg::UnusableSettings, problems.UnusableSettings);
  section(msg::LeftOutFiles, problems.LeftOutFiles);
  section(msg::LeftOutFolders, problems.LeftOutFolders);
  return out;
}

} // namespace lorvane
