#include "RunTexts.h"

#include <initializer_list>

#include "TextCodec.h"

namespace lorvane {

namespace {

std::string JoinByCr(std::initializer_list<const char *> lines) {
  std::string out;
  bool first = true;
  for (const char *line : lines) {
    if (!first) out += '\r';
    out += line;
    first = false;
  }
  return out;
}

} // namespace

std::string NoSelectionText() { return "ファイルを選択して下さい。"; }

std::string ConvertingStatusText(int position, int count, const std::string &fileName) {
  // The status line is text: a name that is not UTF-8 shows as its CP932 characters.
  return " 変換中... (" + std::to_string(position) + "/" + std::to_string(count) + ")  " +
         ReadableName(fileName);
}

std::string ClosingNoticeText(int skipNotice) {
  if (skipNotice == 1)
    return JoinByCr({"確認事項", "", "1. 設定サイズより小さな画像はサムネイル化できませんでした。    ",
                     "2. 元画像はコピーされていません。", "3. HTMLファイルのレイアウト作成に失敗しました。",
                     "", "画像のサイズをチェックし，操作し直して下さい。"});
  return JoinByCr({"確認事項", "", "設定サイズより小さな画像はサムネイル化できませんでした。    ",
                   "画像のサイズをチェックし，操作し直して下さい。"});
}

} // namespace lorvane
