#pragma once
// Every text the core shows the user, one identifier a line. An identifier is its Japanese
// text, which is also the source that translations are keyed by: translations/lorvane_en.ts
// holds the English of each under the context "Message". "%1", "%2"... stand for arguments.
//
// To add a message: add a line here, use it through MessageText, run the target
// lorvane_update_translations and write the English into the new entry of the .ts file.

namespace lorvane {

struct TMessageId {
  const char *Source; // UTF-8
};

// Marks a source text for lupdate, which reads it as QT_TRANSLATE_NOOP (see translations/).
#define LORVANE_MESSAGE(context, text) text

namespace msg {
// The generation run.
inline constexpr TMessageId NoSelection{LORVANE_MESSAGE("Message", "ファイルを選択して下さい。")};
// %1 of %2 images, %3 the file's name.
inline constexpr TMessageId Converting{LORVANE_MESSAGE("Message", " 変換中... (%1/%2)  %3")};
inline constexpr TMessageId ClosingNoticeFull{LORVANE_MESSAGE(
    "Message", "確認事項\r\r1. 設定サイズより小さな画像はサムネイル化できませんでした。    \r"
               "2. 元画像はコピーされていません。\r3. HTMLファイルのレイアウト作成に失敗しました。\r\r"
               "画像のサイズをチェックし，操作し直して下さい。")};
// The same when the photos on the page were copied: without the line that says they were not.
inline constexpr TMessageId ClosingNoticeCopied{
    LORVANE_MESSAGE("Message", "確認事項\r\r1. 設定サイズより小さな画像はサムネイル化できませんでした。    \r"
                               "2. HTMLファイルのレイアウト作成に失敗しました。\r\r"
                               "画像のサイズをチェックし，操作し直して下さい。")};
// Heads the names (each with its size) of the photos not larger than the box.
inline constexpr TMessageId LeftOutTooSmall{
    LORVANE_MESSAGE("Message", "次の画像は設定サイズより小さいため、サムネイルを作成しませんでした。")};
inline constexpr TMessageId ClosingNoticeShort{
    LORVANE_MESSAGE("Message", "確認事項\r\r設定サイズより小さな画像はサムネイル化できませんでした。    \r"
                               "画像のサイズをチェックし，操作し直して下さい。")};
// Files and folders; %1 a path.
// %2 why, as IoErrorText gives it.
inline constexpr TMessageId CannotCreateFolder{
    LORVANE_MESSAGE("Message", "フォルダ %1 を作成できません (%2)")};
inline constexpr TMessageId CannotCreateFile{LORVANE_MESSAGE("Message", "ファイル %1 を作成できません")};
inline constexpr TMessageId CannotWrite{LORVANE_MESSAGE("Message", "%1 に書き込めません")};
// %2 is one of the three below.
inline constexpr TMessageId CannotCopy{LORVANE_MESSAGE("Message", "ファイル %1 をコピーできません (%2)")};
// A copy refused before it starts: %1 the source, %2 the folder it would go to, %3 the room it
// needs and %4 the room free there ("4.8 MiB").
inline constexpr TMessageId CopyNoRoom{
    LORVANE_MESSAGE("Message", "ファイル %1 をコピーできません。%2 の空きが足りません (必要 %3、空き %4)")};
inline constexpr TMessageId ReplaceQuestion{
    LORVANE_MESSAGE("Message", "ファイル %1 は既に存在します。\r上書きしますか？")};
// The errors of file operations; %1 the errno.
inline constexpr TMessageId DiskFull{LORVANE_MESSAGE("Message", "ディスクがいっぱいです")};
inline constexpr TMessageId AccessDenied{LORVANE_MESSAGE("Message", "ファイルへのアクセスが拒否されました")};
inline constexpr TMessageId IoError{LORVANE_MESSAGE("Message", "I/O エラー (%1)")};
// Refusals before a run writes anything; %1 a folder or file.
inline constexpr TMessageId NoOutputFolder{LORVANE_MESSAGE("Message", "出力フォルダが選択されていません")};
inline constexpr TMessageId OutputFolderBusy{
    LORVANE_MESSAGE("Message", "出力フォルダ %1 には別の作成処理が書き込み中です")};
// The gallery's images are to be AVIF and libheif cannot write it; %1 the format, %2 the setting.
inline constexpr TMessageId ImageFormatUnavailable{
    LORVANE_MESSAGE("Message", "この libheif には AV1 の符号化器がないため、%1 の画像を作成できません。%2 を "
                               "webp か jpeg にして下さい")};
inline constexpr TMessageId OutputOnSource{
    LORVANE_MESSAGE("Message", "出力ファイル %1 が選択された元画像と重なるため、作成を中止しました")};
// Two of a run's output folders are one; %1 and %2 the two.
inline constexpr TMessageId OutputFoldersSame{
    LORVANE_MESSAGE("Message", "出力フォルダ %1 と %2 が同じフォルダのため、作成を中止しました")};
// A page or folder name that would lead out of the output folder; %1 the name.
inline constexpr TMessageId NameLeavesOutputFolder{LORVANE_MESSAGE(
    "Message", "名前「%1」は使えません。「/」を含む名前と「.」「..」は出力フォルダの外を指します")};
// The headings of the report of images left out of a run.
inline constexpr TMessageId LeftOutUnreadable{LORVANE_MESSAGE("Message", "次の画像は読み込めませんでした。")};
inline constexpr TMessageId LeftOutTooLarge{
    LORVANE_MESSAGE("Message", "次の画像は大きすぎて読み込めませんでした。")};
inline constexpr TMessageId LeftOutUnsaved{
    LORVANE_MESSAGE("Message", "次の画像のサムネイルは保存できませんでした。")};
// Why a file was left out, after its name. %1 the decoder's word (English, as the library
// gives it) or the system's reason.
inline constexpr TMessageId RefusedNotAPicture{LORVANE_MESSAGE("Message", "画像ではありません")};
inline constexpr TMessageId RefusedCannotOpen{LORVANE_MESSAGE("Message", "開けません (%1)")};
inline constexpr TMessageId RefusedDamaged{LORVANE_MESSAGE("Message", "壊れています")};
inline constexpr TMessageId RefusedDamagedWord{LORVANE_MESSAGE("Message", "壊れています (%1)")};
// %1 x %2 the picture's size, %3 the most pixels read.
inline constexpr TMessageId RefusedTooManyPixels{
    LORVANE_MESSAGE("Message", "%1×%2 ピクセルは大きすぎて読み込めません (上限 %3 ピクセル)")};
// %1 the memory the decode needs, %2 the whole budget, both in MiB.
inline constexpr TMessageId RefusedOverBudget{
    LORVANE_MESSAGE("Message", "読み込みに %1 MiB 必要で、メモリの上限 %2 MiB (--memory) を超えています")};
// %1 what the file holds instead ("an image sequence").
inline constexpr TMessageId RefusedNoStill{LORVANE_MESSAGE("Message", "静止画がありません (%1)")};
// A clip's MP4 being made: %1 its name, %2 seconds done, %3 its seconds.
inline constexpr TMessageId ClipProgress{LORVANE_MESSAGE("Message", " 動画を変換中... %1  %2 / %3 秒")};
// A file of the folder that is no item of the album; %1 its name.
inline constexpr TMessageId LeftOutNotMedia{LORVANE_MESSAGE("Message", "%1 (画像でも動画でもありません)")};
inline constexpr TMessageId LeftOutEditSidecar{
    LORVANE_MESSAGE("Message", "%1 (写真の編集情報のファイルで、画像ではありません)")};
// Heads the files of the folder left out of the album.
inline constexpr TMessageId LeftOutFiles{
    LORVANE_MESSAGE("Message", "次のファイルは画像でも動画でもないため、アルバムに入れませんでした。")};
// A folder below the source folder that an album with sub-folders leaves out; %1 its path
// below the source folder (%2 the system's reason for an unreadable one).
inline constexpr TMessageId LeftOutHiddenFolder{LORVANE_MESSAGE("Message", "%1 (隠しフォルダです)")};
inline constexpr TMessageId LeftOutAlbumFolder{
    LORVANE_MESSAGE("Message", "%1 (アルバムのサムネイルまたはコピーのフォルダです)")};
inline constexpr TMessageId LeftOutRecordFolder{
    LORVANE_MESSAGE("Message", "%1 (以前の作成の記録があるフォルダです)")};
inline constexpr TMessageId LeftOutOutputFolder{LORVANE_MESSAGE("Message", "%1 (出力フォルダです)")};
inline constexpr TMessageId LeftOutLinkedFolder{
    LORVANE_MESSAGE("Message", "%1 (リンクをたどって二度目に着いたフォルダです)")};
inline constexpr TMessageId LeftOutUnreadableFolder{LORVANE_MESSAGE("Message", "%1 (読み込めません: %2)")};
inline constexpr TMessageId LeftOutVanishedFolder{LORVANE_MESSAGE("Message", "%1 (作成中になくなりました)")};
// Heads the folders left out of an album with sub-folders.
inline constexpr TMessageId LeftOutFolders{
    LORVANE_MESSAGE("Message", "次のフォルダはアルバムに入れませんでした。")};
// The status of a run over a folder tree: %1 of %2 photos (grouped by three), %3 the folder
// below the source folder the photo is in (its name for the source folder's own).
inline constexpr TMessageId ConvertingInTree{LORVANE_MESSAGE("Message", " 変換中... %2 枚中 %1 枚目、%3")};
// Colours of the settings file that are not "#" and six hexadecimal digits.
inline constexpr TMessageId UnusableColors{
    LORVANE_MESSAGE("Message", "次の色の設定は色の値ではないため、既定の色を使いました。")};
// Settings keys ("[Make] Order") whose value is none of theirs.
inline constexpr TMessageId UnusableSettings{
    LORVANE_MESSAGE("Message", "次の設定は使える値ではないため、既定の値を使いました。")};
// A settings file that is there but cannot be read; %1 its full path, %2 why: one of the
// three below or what the system said.
inline constexpr TMessageId SettingsUnreadable{
    LORVANE_MESSAGE("Message", "設定ファイル %1 を読み込めません (%2)")};
inline constexpr TMessageId ReasonFolder{LORVANE_MESSAGE("Message", "フォルダです")};
inline constexpr TMessageId ReasonNotRegular{
    LORVANE_MESSAGE("Message", "通常のファイルではありません (FIFO またはデバイス)")};
inline constexpr TMessageId ReasonTooLarge{LORVANE_MESSAGE("Message", "1 MiB を超えています")};
// The page or the help document could not be handed to its program; %1 its path.
inline constexpr TMessageId CannotOpenDocument{
    LORVANE_MESSAGE("Message", "%1 を既定のプログラムで開けませんでした")};

// The gallery page's own words: the viewer's buttons and messages, the grid's marks. The page
// speaks its own language, so these are looked up by the page writer, not by MessageText: their
// English is read from translations/lorvane_en.ts (context "GalleryPage") at build time.
namespace page {
inline constexpr TMessageId Previous{LORVANE_MESSAGE("GalleryPage", "前の写真")};
inline constexpr TMessageId Next{LORVANE_MESSAGE("GalleryPage", "次の写真")};
inline constexpr TMessageId Close{LORVANE_MESSAGE("GalleryPage", "閉じる")};
// The viewer's link to the photo's original file.
inline constexpr TMessageId Original{LORVANE_MESSAGE("GalleryPage", "元の写真")};
// The viewer's name for a screen reader.
inline constexpr TMessageId Viewer{LORVANE_MESSAGE("GalleryPage", "写真")};
inline constexpr TMessageId Loading{LORVANE_MESSAGE("GalleryPage", "読み込み中")};
inline constexpr TMessageId Missing{
    LORVANE_MESSAGE("GalleryPage", "この写真は表示できません。ファイルが見つかりません。")};
inline constexpr TMessageId Slideshow{LORVANE_MESSAGE("GalleryPage", "スライドショー")};
inline constexpr TMessageId FullScreen{LORVANE_MESSAGE("GalleryPage", "全画面表示")};
// The information panel's button, its lines (the camera facts) and what it says of a photo
// without them.
inline constexpr TMessageId Information{LORVANE_MESSAGE("GalleryPage", "撮影情報")};
inline constexpr TMessageId FactCamera{LORVANE_MESSAGE("GalleryPage", "カメラ")};
inline constexpr TMessageId FactLens{LORVANE_MESSAGE("GalleryPage", "レンズ")};
inline constexpr TMessageId FactFocalLength{LORVANE_MESSAGE("GalleryPage", "焦点距離")};
inline constexpr TMessageId FactAperture{LORVANE_MESSAGE("GalleryPage", "絞り値")};
inline constexpr TMessageId FactExposure{LORVANE_MESSAGE("GalleryPage", "露出時間")};
inline constexpr TMessageId FactIso{LORVANE_MESSAGE("GalleryPage", "ISO感度")};
inline constexpr TMessageId NoFacts{LORVANE_MESSAGE("GalleryPage", "この写真には撮影情報がありません。")};
// The mark of a still with motion, on its cell and on the viewer's button that plays it, and
// that button's name for a screen reader (the mark first, as the eye reads it).
inline constexpr TMessageId Live{LORVANE_MESSAGE("GalleryPage", "LIVE")};
inline constexpr TMessageId PlayMotion{LORVANE_MESSAGE("GalleryPage", "LIVE：動きを再生")};
} // namespace page
} // namespace msg

} // namespace lorvane
