<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ja_JP">
<context>
    <name>GalleryPage</name>
    <message>
        <source>前の写真</source>
        <translation>Previous photo</translation>
    </message>
    <message>
        <source>次の写真</source>
        <translation>Next photo</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>元の写真</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>写真</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>読み込み中</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>この写真は表示できません。ファイルが見つかりません。</source>
        <translation>This photo cannot be shown: its file is missing.</translation>
    </message>
    <message>
        <source>スライドショー</source>
        <translation>Slideshow</translation>
    </message>
    <message>
        <source>全画面表示</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>撮影情報</source>
        <translation>Photo information</translation>
    </message>
    <message>
        <source>カメラ</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>レンズ</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>焦点距離</source>
        <translation>Focal length</translation>
    </message>
    <message>
        <source>絞り値</source>
        <translation>Aperture</translation>
    </message>
    <message>
        <source>露出時間</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>ISO感度</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>この写真には撮影情報がありません。</source>
        <translation>This photo carries no camera information.</translation>
    </message>
    <message>
        <source>LIVE</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>LIVE：動きを再生</source>
        <translation>LIVE: play the motion</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>ファイルを選択して下さい。</source>
        <translation>Please select one or more files.</translation>
    </message>
    <message>
        <source> 変換中... (%1/%2)  %3</source>
        <translation> Converting... (%1/%2)  %3</translation>
    </message>
    <message>
        <source>確認事項<byte value="xd"/><byte value="xd"/>1. 設定サイズより小さな画像はサムネイル化できませんでした。    <byte value="xd"/>2. 元画像はコピーされていません。<byte value="xd"/>3. HTMLファイルのレイアウト作成に失敗しました。<byte value="xd"/><byte value="xd"/>画像のサイズをチェックし，操作し直して下さい。</source>
        <translation>Please note<byte value="xd"/><byte value="xd"/>1. Images smaller than the thumbnail size could not be made into thumbnails.<byte value="xd"/>2. The original images have not been copied.<byte value="xd"/>3. The HTML page could not be laid out.<byte value="xd"/><byte value="xd"/>Please check the image sizes and try again.</translation>
    </message>
    <message>
        <source>確認事項<byte value="xd"/><byte value="xd"/>設定サイズより小さな画像はサムネイル化できませんでした。    <byte value="xd"/>画像のサイズをチェックし，操作し直して下さい。</source>
        <translation>Please note<byte value="xd"/><byte value="xd"/>Images smaller than the thumbnail size could not be made into thumbnails.<byte value="xd"/>Please check the image sizes and try again.</translation>
    </message>
    <message>
        <source>フォルダ %1 を作成できません (%2)</source>
        <translation>Cannot create the folder %1 (%2)</translation>
    </message>
    <message>
        <source>設定ファイル %1 を読み込めません (%2)</source>
        <translation>Cannot read the settings file %1 (%2)</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>通常のファイルではありません (FIFO またはデバイス)</source>
        <translation>not a regular file but a FIFO or a device</translation>
    </message>
    <message>
        <source>1 MiB を超えています</source>
        <translation>larger than 1 MiB</translation>
    </message>
    <message>
        <source>%1 を既定のプログラムで開けませんでした</source>
        <translation>Cannot open %1 with the default program</translation>
    </message>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create the file %1</translation>
    </message>
    <message>
        <source>%1 に書き込めません</source>
        <translation>Cannot write to %1</translation>
    </message>
    <message>
        <source>ファイル %1 をコピーできません (%2)</source>
        <translation>Cannot copy the file %1 (%2)</translation>
    </message>
    <message>
        <source>ファイル %1 は既に存在します。<byte value="xd"/>上書きしますか？</source>
        <translation>The file %1 already exists.<byte value="xd"/>Do you want to replace it?</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>ファイルへのアクセスが拒否されました</source>
        <translation>Access to the file was denied</translation>
    </message>
    <message>
        <source>I/O エラー (%1)</source>
        <translation>I/O error (%1)</translation>
    </message>
    <message>
        <source>出力フォルダが選択されていません</source>
        <translation>No output folder is chosen</translation>
    </message>
    <message>
        <source>出力フォルダ %1 には別の作成処理が書き込み中です</source>
        <translation>Another run is writing into the output folder %1</translation>
    </message>
    <message>
        <source>出力ファイル %1 が選択された元画像と重なるため、作成を中止しました</source>
        <translation>The output file %1 would take the place of a selected image, so nothing was made</translation>
    </message>
    <message>
        <source>名前「%1」は使えません。「/」を含む名前と「.」「..」は出力フォルダの外を指します</source>
        <translation>The name &quot;%1&quot; cannot be used: a name with &quot;/&quot; in it, &quot;.&quot; and &quot;..&quot; lead out of the output folder</translation>
    </message>
    <message>
        <source>次の画像は読み込めませんでした。</source>
        <translation>These images could not be read:</translation>
    </message>
    <message>
        <source>次の画像は大きすぎて読み込めませんでした。</source>
        <translation>These images are too large to read:</translation>
    </message>
    <message>
        <source>次の画像のサムネイルは保存できませんでした。</source>
        <translation>The thumbnails of these images could not be saved:</translation>
    </message>
    <message>
        <source>確認事項<byte value="xd"/><byte value="xd"/>1. 設定サイズより小さな画像はサムネイル化できませんでした。    <byte value="xd"/>2. HTMLファイルのレイアウト作成に失敗しました。<byte value="xd"/><byte value="xd"/>画像のサイズをチェックし，操作し直して下さい。</source>
        <translation>Please note<byte value="xd"/><byte value="xd"/>1. Images smaller than the thumbnail size could not be made into thumbnails.<byte value="xd"/>2. The HTML page could not be laid out.<byte value="xd"/><byte value="xd"/>Please check the image sizes and try again.</translation>
    </message>
    <message>
        <source>次の画像は設定サイズより小さいため、サムネイルを作成しませんでした。</source>
        <translation>These images are not larger than the thumbnail size and were left out:</translation>
    </message>
    <message>
        <source>出力フォルダ %1 と %2 が同じフォルダのため、作成を中止しました</source>
        <translation>The output folders %1 and %2 are one folder: nothing was made</translation>
    </message>
    <message>
        <source>次の色の設定は色の値ではないため、既定の色を使いました。</source>
        <translation>These colour settings are not colour values; their default colours were used:</translation>
    </message>
    <message>
        <source>次の設定は使える値ではないため、既定の値を使いました。</source>
        <translation>These settings hold no value they can take; their defaults were used:</translation>
    </message>
    <message>
        <source>画像ではありません</source>
        <translation>not a picture</translation>
    </message>
    <message>
        <source>開けません (%1)</source>
        <translation>cannot be opened (%1)</translation>
    </message>
    <message>
        <source>壊れています</source>
        <translation>damaged</translation>
    </message>
    <message>
        <source>壊れています (%1)</source>
        <translation>damaged (%1)</translation>
    </message>
    <message>
        <source>%1×%2 ピクセルは大きすぎて読み込めません (上限 %3 ピクセル)</source>
        <translation>%1x%2 is too large to read (at most %3 pixels)</translation>
    </message>
    <message>
        <source>読み込みに %1 MiB 必要で、メモリの上限 %2 MiB (--memory) を超えています</source>
        <translation>needs %1 MiB to read, more than the memory budget of %2 MiB (--memory)</translation>
    </message>
    <message>
        <source>静止画がありません (%1)</source>
        <translation>no still picture (%1)</translation>
    </message>
    <message>
        <source>ファイル %1 をコピーできません。%2 の空きが足りません (必要 %3、空き %4)</source>
        <translation>Cannot copy the file %1: not enough free space in %2 (%3 needed, %4 free)</translation>
    </message>
    <message>
        <source>%1 (画像でも動画でもありません)</source>
        <translation>%1 (neither a picture nor a video)</translation>
    </message>
    <message>
        <source>%1 (写真の編集情報のファイルで、画像ではありません)</source>
        <translation>%1 (a record of edits to a photo, not a picture)</translation>
    </message>
    <message>
        <source>次のファイルは画像でも動画でもないため、アルバムに入れませんでした。</source>
        <translation>These files are neither pictures nor videos and were left out of the album:</translation>
    </message>
    <message>
        <source> 動画を変換中... %1  %2 / %3 秒</source>
        <translation> Converting the video... %1  %2 of %3 s</translation>
    </message>
    <message>
        <source>この libheif には AV1 の符号化器がないため、%1 の画像を作成できません。%2 を webp か jpeg にして下さい</source>
        <translation>This libheif has no AV1 encoder, so %1 images cannot be made. Set %2 to webp or jpeg</translation>
    </message>
    <message>
        <source>%1 (隠しフォルダです)</source>
        <translation>%1 (a hidden folder)</translation>
    </message>
    <message>
        <source>%1 (アルバムのサムネイルまたはコピーのフォルダです)</source>
        <translation>%1 (an album&apos;s thumbnail or copy folder)</translation>
    </message>
    <message>
        <source>%1 (以前の作成の記録があるフォルダです)</source>
        <translation>%1 (holds the record of an earlier run)</translation>
    </message>
    <message>
        <source>%1 (出力フォルダです)</source>
        <translation>%1 (the output folder)</translation>
    </message>
    <message>
        <source>%1 (リンクをたどって二度目に着いたフォルダです)</source>
        <translation>%1 (reached a second time through a link)</translation>
    </message>
    <message>
        <source>%1 (読み込めません: %2)</source>
        <translation>%1 (cannot be read: %2)</translation>
    </message>
    <message>
        <source>%1 (作成中になくなりました)</source>
        <translation>%1 (disappeared while the album was made)</translation>
    </message>
    <message>
        <source>次のフォルダはアルバムに入れませんでした。</source>
        <translation>These folders were left out of the album.</translation>
    </message>
    <message>
        <source> 変換中... %2 枚中 %1 枚目、%3</source>
        <translation> Converting... %1 of %2 photos, %3</translation>
    </message>
</context>
<context>
    <name>lorvane::AboutHelp</name>
    <message>
        <source>Lorvane 1.40
次の形式の画像のサムネイルと HTML アルバムを作成します。
%1
使い方は「ヘルプ」ボタンで開くヘルプをご覧下さい。

GNU 一般公衆利用許諾書 (GPL) バージョン 3 以降の下で配布されるフリーソフトウェアです。</source>
        <translation>Lorvane 1.40
Makes thumbnails and an HTML album of images in these formats:
%1
To learn how to use it, open the help with the Help button.

Free software under the GNU General Public License (GPL), version 3 or later.</translation>
    </message>
</context>
<context>
    <name>lorvane::MessageBoxes</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>すべてはい(&amp;A)</source>
        <translation>Yes to &amp;All</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ファイルの一覧</source>
        <translation>List of files</translation>
    </message>
    <message>
        <source>一覧をコピー(&amp;C)</source>
        <translation>&amp;Copy list</translation>
    </message>
</context>
<context>
    <name>lorvane::Startup</name>
    <message>
        <source>アプリケーションは既に起動しています</source>
        <translation>Lorvane is already running.</translation>
    </message>
</context>
<context>
    <name>lorvane::TFormMain</name>
    <message>
        <source>  サムネイル  </source>
        <translation>  Thumbnails  </translation>
    </message>
    <message>
        <source> HTML 基本設定 </source>
        <translation> HTML Settings </translation>
    </message>
    <message>
        <source> HTML カラー・出力 </source>
        <translation> Colours and Output </translation>
    </message>
    <message>
        <source>作成(&amp;M)</source>
        <translation>&amp;Make</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Open the help</translation>
    </message>
    <message>
        <source>ヴァージョン情報</source>
        <translation>About Lorvane</translation>
    </message>
    <message>
        <source>ソフトを終了</source>
        <translation>Quit Lorvane</translation>
    </message>
    <message>
        <source>%1 を 200 pixels 以内に設定し直して下さい。</source>
        <translation>Please set the %1 to 200 pixels or less.</translation>
    </message>
    <message>
        <source>%1 を 32 pixels 以上に設定し直して下さい。</source>
        <translation>Please set the %1 to 32 pixels or more.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>height</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ヴァージョン情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message numerus="yes">
        <source>サムネイルを作成しました：%n 枚、%1 秒 — フォルダ %2</source>
        <translation>
            <numerusform>Thumbnails made: %n photo in %1 s — folder %2</numerusform>
            <numerusform>Thumbnails made: %n photos in %1 s — folder %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>アルバムを作成しました：%n 枚、%1 秒 — ページ %2</source>
        <translation>
            <numerusform>Album made: %n photo in %1 s — page %2</numerusform>
            <numerusform>Album made: %n photos in %1 s — page %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Lorvane — 作成が終わると閉じます</source>
        <translation>Lorvane — closes when the album is made</translation>
    </message>
    <message>
        <source>作成を中止します (Esc)</source>
        <translation>Stop making the album (Esc)</translation>
    </message>
    <message>
        <source>作成を中止</source>
        <translation>Stop making the album</translation>
    </message>
    <message>
        <source>作成を中止しました。以前のアルバムはそのままです。</source>
        <translation>Stopped: the earlier album is as it was.</translation>
    </message>
    <message>
        <source>作成を中止しました。ページも画像も置いていません。</source>
        <translation>Stopped: no page or image was put in place.</translation>
    </message>
    <message>
        <source>中止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message numerus="yes">
        <source>作成できた項目はありません：選択した %n 項目のどれからもサムネイルを作れませんでした</source>
        <translation>
            <numerusform>Nothing was made: no thumbnail could be made of the %n item selected</numerusform>
            <numerusform>Nothing was made: no thumbnail could be made of any of the %n items selected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>lorvane::THtmlBasicPage</name>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>HTMLファイル</source>
        <translation>HTML File</translation>
    </message>
    <message>
        <source>HTMLファイルを作成</source>
        <translation>Make an HTML page</translation>
    </message>
    <message>
        <source>ホームページ用</source>
        <translation>For a website</translation>
    </message>
    <message>
        <source>CD-ROM 用</source>
        <translation>For a CD-ROM</translation>
    </message>
    <message>
        <source>ローカル用</source>
        <translation>For this computer</translation>
    </message>
    <message>
        <source>画像を表（テーブル）で囲む</source>
        <translation>Put the images in a table</translation>
    </message>
    <message>
        <source>枠線幅：</source>
        <translation>Border:</translation>
    </message>
    <message>
        <source>画像にリンクの枠を付ける</source>
        <translation>Border around linked images</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>ページ最上部に表示</source>
        <translation>Shown at the top of the page</translation>
    </message>
    <message>
        <source>コメント</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>タイトルの下に一行付加</source>
        <translation>One line below the title</translation>
    </message>
    <message>
        <source>サムネイル画像の配置</source>
        <translation>Thumbnail Layout</translation>
    </message>
    <message>
        <source>列数を基準に算出</source>
        <translation>Worked out from the number of columns</translation>
    </message>
    <message>
        <source>列数：</source>
        <translation>Columns:</translation>
    </message>
    <message>
        <source>行数：</source>
        <translation>Rows:</translation>
    </message>
    <message>
        <source>画像情報</source>
        <translation>Image Information</translation>
    </message>
    <message>
        <source>サムネイル画像の下に付加</source>
        <translation>Shown below each thumbnail</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>画像サイズ</source>
        <translation>Image size</translation>
    </message>
    <message>
        <source>Width×Height を表示</source>
        <translation>Shows width×height</translation>
    </message>
    <message>
        <source>ファイルサイズ</source>
        <translation>File size</translation>
    </message>
    <message>
        <source>KB を表示</source>
        <translation>Shows the size in KB</translation>
    </message>
    <message>
        <source>作成者情報</source>
        <translation>Author Information</translation>
    </message>
    <message>
        <source>ページ最下部に表示</source>
        <translation>Shown at the bottom of the page</translation>
    </message>
    <message>
        <source>HTMLファイルのオプション</source>
        <translation>HTML file options</translation>
    </message>
    <message>
        <source>タイトルのオプション</source>
        <translation>Title options</translation>
    </message>
    <message>
        <source>コメントのオプション</source>
        <translation>Comment options</translation>
    </message>
    <message>
        <source>画像情報のオプション</source>
        <translation>Image information options</translation>
    </message>
    <message>
        <source>作成者情報のオプション</source>
        <translation>Author information options</translation>
    </message>
    <message>
        <source>表の枠線幅</source>
        <translation>Table border width</translation>
    </message>
    <message>
        <source>画像のリンク枠の幅</source>
        <translation>Image link border width</translation>
    </message>
    <message>
        <source>列数</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>行数</source>
        <translation>Rows</translation>
    </message>
</context>
<context>
    <name>lorvane::THtmlColorPage</name>
    <message>
        <source>色指定</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>HTML背景色：</source>
        <translation>Page background:</translation>
    </message>
    <message>
        <source>タイトル：</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>コメント：</source>
        <translation>Comment:</translation>
    </message>
    <message>
        <source>表の枠線：</source>
        <translation>Table border:</translation>
    </message>
    <message>
        <source>表の背景色：</source>
        <translation>Table background:</translation>
    </message>
    <message>
        <source>画像情報：</source>
        <translation>Image information:</translation>
    </message>
    <message>
        <source>作成者情報：</source>
        <translation>Author information:</translation>
    </message>
    <message>
        <source>16進数：</source>
        <translation>Hex:</translation>
    </message>
    <message>
        <source>現在の色をビューで表示</source>
        <translation>Show the chosen colours in the sample</translation>
    </message>
    <message>
        <source>指定色表示：</source>
        <translation>Sample of the colours:</translation>
    </message>
    <message>
        <source>ファイル出力先設定</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>元画像があるフォルダに出力</source>
        <translation>The folder of the original images</translation>
    </message>
    <message>
        <source>出力先フォルダを選択</source>
        <translation>Another folder</translation>
    </message>
    <message>
        <source>フォルダの選択</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>フォルダを選択して下さい。</source>
        <translation>Choose the Output Folder</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>ドライブ直下に出力先を設定することはできません。<byte value="xd"/>
専用のフォルダ内に設定し直して下さい。</source>
        <translation>The output folder cannot be the top of a drive.<byte value="xd"/>
Please choose a folder of its own.</translation>
    </message>
    <message>
        <source>表示(&amp;W)</source>
        <translation>Vie&amp;w</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>コメント</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>画像情報</source>
        <translation>Image Information</translation>
    </message>
    <message>
        <source>作成者情報</source>
        <translation>Author Information</translation>
    </message>
    <message>
        <source>HTML背景色を選択</source>
        <translation>Choose the page background colour</translation>
    </message>
    <message>
        <source>タイトルの色を選択</source>
        <translation>Choose the title colour</translation>
    </message>
    <message>
        <source>コメントの色を選択</source>
        <translation>Choose the comment colour</translation>
    </message>
    <message>
        <source>表の枠線の色を選択</source>
        <translation>Choose the table border colour</translation>
    </message>
    <message>
        <source>表の背景色を選択</source>
        <translation>Choose the table background colour</translation>
    </message>
    <message>
        <source>画像情報の色を選択</source>
        <translation>Choose the image information colour</translation>
    </message>
    <message>
        <source>作成者情報の色を選択</source>
        <translation>Choose the author information colour</translation>
    </message>
    <message>
        <source>色の選択</source>
        <translation>Opens the colour chooser</translation>
    </message>
    <message>
        <source>出力先フォルダの選択</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>出力先フォルダ</source>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>フォルダ %1 が見つかりません。<byte value="xd"/>
既にあるフォルダを指定して下さい。</source>
        <translation>The folder %1 was not found.<byte value="xd"/>
Please enter a folder that exists.</translation>
    </message>
</context>
<context>
    <name>lorvane::TMainRunHost</name>
    <message>
        <source>元画像をコピーしています...</source>
        <translation>Copying the original images...</translation>
    </message>
    <message>
        <source>元画像のコピーを中止しました。%1 / %2 ファイルをコピーしました。</source>
        <translation>Copying the original images was stopped. %1 of %2 files were copied.</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 / %2 — 残り約 %3 秒</source>
        <translation>%1 of %2 — about %3 s left</translation>
    </message>
    <message>
        <source>%1 / %2 — 残り約 %3 分</source>
        <translation>%1 of %2 — about %3 min left</translation>
    </message>
</context>
<context>
    <name>lorvane::TPageStyleBox</name>
    <message>
        <source>ページの形式</source>
        <translation>Page style</translation>
    </message>
    <message>
        <source>表のページ</source>
        <translation>Table page</translation>
    </message>
    <message>
        <source>ギャラリーページ</source>
        <translation>Gallery page</translation>
    </message>
    <message>
        <source>表示用画像の幅</source>
        <translation>Display image width</translation>
    </message>
    <message>
        <source>表示用画像の高さ</source>
        <translation>Display image height</translation>
    </message>
    <message>
        <source>表示用画像の大きさ：</source>
        <translation>Display images up to:</translation>
    </message>
    <message>
        <source>ピクセル以内</source>
        <translation>pixels</translation>
    </message>
</context>
<context>
    <name>lorvane::TSetHTML</name>
    <message>
        <source>オプション - HTMLファイル</source>
        <translation>Options - HTML File</translation>
    </message>
    <message>
        <source>元画像があるフォルダ名を使用</source>
        <translation>Use the name of the images&apos; folder</translation>
    </message>
    <message>
        <source>元画像コピーフォルダ名：</source>
        <translation>Originals folder name:</translation>
    </message>
    <message>
        <source>リンク先の画像を別ウィンドウで開く</source>
        <translation>Open linked images in a new window</translation>
    </message>
    <message>
        <source>ファイルの背景にイメージを付ける</source>
        <translation>Put a background image on the page</translation>
    </message>
    <message>
        <source>表の背景にもイメージを付ける</source>
        <translation>Put it behind the table too</translation>
    </message>
    <message>
        <source>ヒント</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>ファイル作成後にブラウザで開く</source>
        <translation>Open the page in the browser when made</translation>
    </message>
    <message>
        <source>ファイル作成時，元画像をコピーする</source>
        <translation>Copy the original images when making the page</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>．</source>
        <translation>.</translation>
    </message>
    <message>
        <source>HTMLファイル名：</source>
        <translation>HTML file name:</translation>
    </message>
    <message>
        <source>サムネイル出力フォルダ名：</source>
        <translation>Thumbnail folder name:</translation>
    </message>
    <message>
        <source>イメージ名：</source>
        <translation>Image name:</translation>
    </message>
    <message>
        <source>このチェックを外す場合，ユーザーが出力フォルダに元画像用フォルダ<byte value="xd"/>を作成し，元画像をコピーする必要があります。</source>
        <translation>Without this, you have to make a folder for the original images<byte value="xd"/>in the output folder and copy the originals into it yourself.</translation>
    </message>
    <message>
        <source>- 背景イメージの指定方法 -<byte value="xd"/>
<byte value="xd"/>
 1. イメージ画像はサムネイル用のHTMLファイルと同じ出力フォルダに置く。<byte value="xd"/>
 2. イメージ名欄には background.gif のように 名前+拡張子 を入力する。<byte value="xd"/>
 3. イメージ画像には JPEG/BMP/GIF 等が使用可能。</source>
        <translation>- How to use a background image -<byte value="xd"/>
<byte value="xd"/>
 1. Put the image in the output folder, beside the thumbnail page.<byte value="xd"/>
 2. Enter its name and extension, such as background.gif, as the image name.<byte value="xd"/>
 3. JPEG, BMP, GIF and other images can be used.</translation>
    </message>
    <message>
        <source>HTMLファイル名を指定して下さい。 </source>
        <translation>Please enter the HTML file name.</translation>
    </message>
    <message>
        <source>拡張子を htm か html で指定して下さい。 </source>
        <translation>Please enter the extension, htm or html.</translation>
    </message>
    <message>
        <source>サムネイル保存フォルダ名を指定して下さい。</source>
        <translation>Please enter the thumbnail folder name.</translation>
    </message>
    <message>
        <source>元画像保存フォルダ名を指定して下さい。</source>
        <translation>Please enter the originals folder name.</translation>
    </message>
    <message>
        <source>サムネイル出力フォルダと元画像コピーフォルダを&#x3000;<byte value="xd"/>同じ名前にする事はできません。</source>
        <translation>The thumbnail folder and the originals folder<byte value="xd"/>cannot have the same name.</translation>
    </message>
    <message>
        <source>背景イメージが指定されていません。</source>
        <translation>No background image has been entered.</translation>
    </message>
    <message>
        <source>ファイルの拡張子が間違っています。 htm か html で 付け直して下さい。</source>
        <translation>The file extension is wrong. Please use htm or html.</translation>
    </message>
    <message>
        <source>HTMLファイル名</source>
        <translation>HTML file name</translation>
    </message>
    <message>
        <source>HTMLファイルの拡張子</source>
        <translation>HTML file extension</translation>
    </message>
    <message>
        <source>サムネイル出力フォルダ名</source>
        <translation>Thumbnail folder name</translation>
    </message>
    <message>
        <source>元画像コピーフォルダ名</source>
        <translation>Originals folder name</translation>
    </message>
    <message>
        <source>背景イメージ名</source>
        <translation>Background image name</translation>
    </message>
    <message>
        <source>HTMLファイル名に元画像があるフォルダ名を使用</source>
        <translation>Name the HTML file after the images&apos; folder</translation>
    </message>
    <message>
        <source>サムネイル出力フォルダ名に元画像があるフォルダ名を使用</source>
        <translation>Name the thumbnail folder after the images&apos; folder</translation>
    </message>
    <message>
        <source>元画像コピーフォルダ名に元画像があるフォルダ名を使用</source>
        <translation>Name the originals folder after the images&apos; folder</translation>
    </message>
    <message>
        <source>背景イメージの指定方法</source>
        <translation>How to give the background image</translation>
    </message>
</context>
<context>
    <name>lorvane::TSetHeader</name>
    <message>
        <source>オプション - タイトル</source>
        <translation>Options - Title</translation>
    </message>
    <message>
        <source>オプション - コメント</source>
        <translation>Options - Comment</translation>
    </message>
    <message>
        <source>オプション - 画像情報</source>
        <translation>Options - Image Information</translation>
    </message>
    <message>
        <source>オプション - 作成者情報</source>
        <translation>Options - Author Information</translation>
    </message>
    <message>
        <source>イタリック（斜体）</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>タイプライター（等幅）</source>
        <translation>Typewriter (monospaced)</translation>
    </message>
    <message>
        <source>アンダーライン（下線）</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>フォルダ名をタイトルにする</source>
        <translation>Use the folder name as the title</translation>
    </message>
    <message>
        <source>ファイルサイズは KB で表示</source>
        <translation>Show file sizes in KB</translation>
    </message>
    <message>
        <source>チェックを外すと Bytes で表示</source>
        <translation>When unticked, sizes are shown in bytes</translation>
    </message>
    <message>
        <source>フォントサイズ：</source>
        <translation>Font size:</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>フォントサイズ</source>
        <translation>Font size</translation>
    </message>
</context>
<context>
    <name>lorvane::TThumbnailPage</name>
    <message>
        <source>全選択</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>ファイルを全て選択</source>
        <translation>Select all files</translation>
    </message>
    <message>
        <source>実表示</source>
        <translation>Full Size</translation>
    </message>
    <message>
        <source>実サイズ表示</source>
        <translation>Show at full size</translation>
    </message>
    <message>
        <source>上へ</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下へ</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>サムネイルサイズ</source>
        <translation>Thumbnail Size</translation>
    </message>
    <message>
        <source>画質を変更</source>
        <translation>Set quality</translation>
    </message>
    <message>
        <source>シャープ</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>サムネイル画像をシャープにする</source>
        <translation>Sharpen the thumbnails</translation>
    </message>
    <message>
        <source>厳密（低速）</source>
        <translation>Exact (slower)</translation>
    </message>
    <message>
        <source>写真を縮小せずに読み込む</source>
        <translation>Decode each photo at full size</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>Mild</translation>
    </message>
    <message>
        <source>強</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>設定を保存</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>ページを開く(&amp;P)</source>
        <translation>Open &amp;page</translation>
    </message>
    <message>
        <source>フォルダを開く(&amp;F)</source>
        <translation>Open &amp;folder</translation>
    </message>
    <message>
        <source>並べ替え</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>名前順または撮影日順に並べ替え</source>
        <translation>Sort by name or by date taken</translation>
    </message>
    <message>
        <source>名前順</source>
        <translation>By name</translation>
    </message>
    <message>
        <source>撮影日順</source>
        <translation>By date taken</translation>
    </message>
    <message>
        <source>先頭へ</source>
        <translation>Move to top</translation>
    </message>
    <message>
        <source>末尾へ</source>
        <translation>Move to bottom</translation>
    </message>
    <message>
        <source>%1 項目</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>%1 項目、%2 個選択</source>
        <translation>%1 items, %2 selected</translation>
    </message>
    <message>
        <source>%1 項目、%2 個選択（動画 %3）</source>
        <translation>%1 items, %2 selected (%3 videos)</translation>
    </message>
    <message>
        <source>フォルダツリー</source>
        <translation>Folder tree</translation>
    </message>
    <message>
        <source>ファイルの一覧</source>
        <translation>List of files</translation>
    </message>
    <message>
        <source>上へ移動</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>選択したファイルを一つ上へ移動</source>
        <translation>Moves the selected file up by one</translation>
    </message>
    <message>
        <source>下へ移動</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>選択したファイルを一つ下へ移動</source>
        <translation>Moves the selected file down by one</translation>
    </message>
    <message>
        <source>サムネイルの幅</source>
        <translation>Thumbnail width</translation>
    </message>
    <message>
        <source>サムネイルの高さ</source>
        <translation>Thumbnail height</translation>
    </message>
    <message>
        <source>サムネイルの画質</source>
        <translation>Thumbnail quality</translation>
    </message>
    <message>
        <source>進行状況</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>先頭へ移動</source>
        <translation>Move to top</translation>
    </message>
    <message>
        <source>選択したファイルを先頭へ移動</source>
        <translation>Moves the selected files to the top</translation>
    </message>
    <message>
        <source>末尾へ移動</source>
        <translation>Move to bottom</translation>
    </message>
    <message>
        <source>選択したファイルを末尾へ移動</source>
        <translation>Moves the selected files to the bottom</translation>
    </message>
    <message>
        <source>サムネイルの一覧</source>
        <translation>Thumbnails of the files</translation>
    </message>
    <message>
        <source>名前の一覧で表示</source>
        <translation>Show as a list of names</translation>
    </message>
    <message>
        <source>サムネイルで表示</source>
        <translation>Show as thumbnails</translation>
    </message>
    <message>
        <source>一覧表示</source>
        <translation>List view</translation>
    </message>
    <message>
        <source>ファイルを名前の一覧で表示</source>
        <translation>Show the files as a list of names</translation>
    </message>
    <message>
        <source>サムネイル表示</source>
        <translation>Thumbnail view</translation>
    </message>
    <message>
        <source>サブフォルダも含める(&amp;I)</source>
        <translation>&amp;Include sub-folders</translation>
    </message>
    <message>
        <source>下のフォルダの写真も、フォルダごとのサブアルバムにする</source>
        <translation>The photos of the folders below too, each folder a sub-album</translation>
    </message>
    <message>
        <source>写真 %1 枚、フォルダ %2 個</source>
        <translation>%1 photos in %2 folders</translation>
    </message>
    <message>
        <source>ファイルをサムネイルで表示</source>
        <translation>Show the files as thumbnails</translation>
    </message>
</context>
</TS>
