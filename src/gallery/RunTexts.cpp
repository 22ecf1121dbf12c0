#include "RunTexts.h"

#include <initializer_list>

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
  return " 変換中... (" + std::to_string(position) + "/" + std::to_string(count) + ")  " + fileName;
}

std::string ClosingNoticeText(int skipNotice) {
  if (skipNotice == 1)
    return JoinByCr({"確認事項", "", "1. 設定サイズより小さな画像はサムネイル化できませんでした。    ",
                     "2. 元画像はコピーされていません。", "3. HTMLファイルのレイアウト作成に失敗しました。",
                     "", "画像のサイズをチェックし，操作し直して下さい。"});
  return JoinByCr({"確認事項", "", "設定サイズより小さな画像はサムネイル化できませんでした。    ",
                   "画像のサイズをチェックし，操作し直して下さい。"});
}

std::string NoOutputFolderText() { return "出力フォルダが選択されていません"; }

std::string OutputFolderBusyText(const std::string &outputFolder) {
  return "出力フォルダ " + outputFolder + " には別の作成処理が書き込み中です";
}

std::string OutputOnSourceText(const std::string &targetPath) {
  return "出力ファイル " + targetPath + " が選択された元画像と重なるため、作成を中止しました";
}

std::string RunProblemsText(const TRunProblems &problems) {
  std::string out;
  auto section = [&out](const char *heading, const std::vector<std::string> &names) {
    if (names.empty()) return;
    if (!out.empty()) out += "\r\r";
    out += heading;
    for (const std::string &name : names)
      out += "\r    " + name;
  };
  section("次の画像は読み込めませんでした。", problems.Unreadable);
  section("次の画像は大きすぎて読み込めませんでした。", problems.TooLarge);
  section("次の画像のサムネイルは保存できませんでした。", problems.Unsaved);
  return out;
}

} // namespace lorvane
