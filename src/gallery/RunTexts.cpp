#include "RunTexts.h"

#include "MessageText.h"

#include "TextCodec.h"

namespace lorvane {

std::string NoSelectionText() { return MessageText(msg::NoSelection); }

std::string ConvertingStatusText(int position, int count, const std::string &fileName) {
  // The status line is text: a name that is not UTF-8 shows as its CP932 characters.
  return MessageText(msg::Converting, {std::to_string(position), std::to_string(count), ReadableName(fileName)});
}

std::string ClosingNoticeText(int skipNotice) {
  return MessageText(skipNotice == 1 ? msg::ClosingNoticeFull : msg::ClosingNoticeShort);
}

} // namespace lorvane
