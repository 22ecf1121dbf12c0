#pragma once
// The texts a run shows (UTF-8), in the language the program speaks (MessageText.h).
#include <string>

namespace lorvane {

// "ファイルを選択して下さい。"
std::string NoSelectionText();
// " 変換中... (3/12)  a.jpg": a leading blank, two blanks after the bracket.
std::string ConvertingStatusText(int position, int count, const std::string &fileName);
// The closing notice for SkipNotice 1 (seven lines) or 2 (four lines), joined by CR alone.
std::string ClosingNoticeText(int skipNotice);

} // namespace lorvane
