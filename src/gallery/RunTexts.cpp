#include "RunTexts.h"

#include "MessageText.h"

namespace lorvane {

std::string NoSelectionText() { return MessageText(msg::NoSelection); }

std::string ConvertingStatusText(int position, int count, const std::string &fileName) {
  return MessageText(msg::Converting, {std::to_string(position), std::to_string(count), fileName});
}

std::string ClosingNoticeText(int skipNotice) {
  return MessageText(skipNotice == 1 ? msg::ClosingNoticeFull : msg::ClosingNoticeShort);
}

} // namespace lorvane
