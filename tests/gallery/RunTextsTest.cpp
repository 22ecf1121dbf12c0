/*
 * Pins the exact wording the program shows during and after a run, together with the size rule
 * that decides which photos the closing notice is about. Each test calls a text function directly
 * with small values, so no files or host are needed. The texts are compared byte for byte,
 * including the carriage returns that break their lines, so a change of wording has to be made
 * here as well.
 */
#include "RunTexts.h"

#include <gtest/gtest.h>

#include "EntrySteps.h"

namespace lorvane {
namespace {

TEST(RunTexts, StatusText) { EXPECT_EQ(ConvertingStatusText(3, 12, "a.jpg"), " 変換中... (3/12)  a.jpg"); }

TEST(RunTexts, StatusTextShowsACp932NameAsItsCharacters) {
  // The four bytes before the dot are two characters of two bytes each. The last byte, 5E, is also
  // an ASCII sign, so the name has to be converted in pairs.
  EXPECT_EQ(ConvertingStatusText(1, 2, "\x8E\xCA\x90\x5E.jpg"), " 変換中... (1/2)  写真.jpg");
}

TEST(RunTexts, NoSelection) { EXPECT_EQ(NoSelectionText(), "ファイルを選択して下さい。"); }

TEST(RunTexts, NoticeWithPage) {
  EXPECT_EQ(ClosingNoticeText(1), "確認事項\r\r"
                                  "1. 設定サイズより小さな画像はサムネイル化できませんでした。    \r"
                                  "2. 元画像はコピーされていません。\r"
                                  "3. HTMLファイルのレイアウト作成に失敗しました。\r\r"
                                  "画像のサイズをチェックし\xEF\xBC\x8C操作し直して下さい。");
}

TEST(RunTexts, NoticeWithoutPage) {
  EXPECT_EQ(ClosingNoticeText(2), "確認事項\r\r"
                                  "設定サイズより小さな画像はサムネイル化できませんでした。    \r"
                                  "画像のサイズをチェックし\xEF\xBC\x8C操作し直して下さい。");
}

// The notice never says the originals were not copied when they were, and names each photo
// left out with its size.
TEST(RunTexts, NoticeSaysWhatWasCopiedAndNamesThePhotosLeftOut) {
  const std::string notCopied = "2. 元画像はコピーされていません。";
  struct TCase {
    // 1 gives the notice for a run with a page and 2 the one without. Only the first has the line
    // about copies.
    int SkipNotice;
    bool Copied;
    bool SaysNotCopied;
  };
  for (const TCase &c : {TCase{1, false, true}, TCase{1, true, false}, TCase{2, false, false}}) {
    const std::string text = ClosingNoticeText(c.SkipNotice, c.Copied,
                                               {"a.jpg (90\xC3\x97"
                                                "60)",
                                                "b.png (10\xC3\x97"
                                                "10)"});
    EXPECT_EQ(text.find(notCopied) != std::string::npos, c.SaysNotCopied) << c.SkipNotice << c.Copied;
    EXPECT_NE(
        text.find(
            "\r\r次の画像は設定サイズより小さいため、サムネイルを作成しませんでした。\r    a.jpg (90\xC3\x97"
            "60)\r    b.png (10\xC3\x97"
            "10)"),
        std::string::npos)
        << text;
  }
}

TEST(RunTexts, TooSmallUnlessLargerThanTheBoxByAPixelBothWays) {
  TAlbumSettings s;
  s.ThumbSizeX = 150, s.ThumbSizeY = 150;
  for (auto [w, h, skipped] :
       {std::tuple{150, 200, true}, std::tuple{200, 150, true}, std::tuple{151, 151, false},
        std::tuple{100, 80, true}, std::tuple{4000, 3000, false}})
    EXPECT_EQ(IsTooSmall(w, h, s), skipped) << w << "x" << h;
  // Unequal sides show that each side is held against its own limit: 201x101 passes by one pixel
  // both ways, while 200x300 fails on its width alone.
  s.ThumbSizeX = 200, s.ThumbSizeY = 100;
  EXPECT_FALSE(IsTooSmall(201, 101, s));
  EXPECT_TRUE(IsTooSmall(200, 300, s));
}

} // namespace
} // namespace lorvane
