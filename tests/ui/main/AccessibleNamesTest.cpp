// What a screen reader says for the controls of the main window and its dialogs, read through
// Qt's accessibility interface as the reader reads it.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "Main.h"
#include "MessageBoxes.h"
#include "SetHTMLP.h"
#include "SetHeaderP.h"
#include "StatusLine.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

QString AccessibleText(QWidget &w, QAccessible::Text kind) {
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&w);
  return a ? a->text(kind) : QStringLiteral("<no interface>");
}

struct TWindowCase {
  const char *Name;
  std::function<std::unique_ptr<QWidget>(const std::string &iniPath, TAlbumSettings &settings)> Make;
};

void PrintTo(const TWindowCase &c, std::ostream *os) { *os << c.Name; }

const TWindowCase kWindows[] = {
    {"Main", [](const std::string &ini, TAlbumSettings &) { return std::make_unique<TFormMain>(ini); }},
    {"HtmlOptions",
     [](const std::string &ini, TAlbumSettings &s) {
       return std::make_unique<TSetHTML>(nullptr, ini, s, false, "Kyoto");
     }},
    {"TitleStyle",
     [](const std::string &ini, TAlbumSettings &s) {
       return std::make_unique<TSetHeader>(nullptr, slTitle, ini, s, "Kyoto");
     }},
    {"ProblemList",
     [](const std::string &, TAlbumSettings &) {
       TBuiltBox built =
           BuildMessageBox(nullptr, TMessageRequest{TMsgKind::Warning,
                                                    QStringLiteral("Lorvane"),
                                                    QStringLiteral("見出し\r    a.jpg\r    b.jpg"),
                                                    {TMsgButton::Ok}});
       return std::unique_ptr<QWidget>(built.Box.release());
     }},
};

class AccessibleFixture {
protected:
  std::unique_ptr<QWidget> Open(const TWindowCase &window) {
    return window.Make(Folder.File("lorvane.ini"), Settings);
  }
  test::TFakeMessages Boxes;
  test::TTempFolder Folder;
  TAlbumSettings Settings;
};

// The controls a user works: buttons, fields, lists, the slider and the progress bar. The
// spin boxes' own line edits, the tab bar's scroll arrows and the scroll bars belong to Qt's
// widgets.
std::vector<QWidget *> Controls(QWidget &window) {
  std::vector<QWidget *> controls;
  for (QWidget *w : window.findChildren<QWidget *>()) {
    if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QTabBar *>(w->parentWidget()))
      continue;
    // A tree's header, and the scroll bars of what scrolls.
    if (qobject_cast<QAbstractItemView *>(w->parentWidget()) || qobject_cast<QScrollBar *>(w)) continue;
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
        qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w) ||
        qobject_cast<QProgressBar *>(w) || qobject_cast<QAbstractSlider *>(w) || qobject_cast<QComboBox *>(w))
      controls.push_back(w);
  }
  return controls;
}

class AccessibleWindowTest : public AccessibleFixture, public testing::TestWithParam<TWindowCase> {};

// Every control has a name of its own in its window, and a button showing a symbol instead
// of a word also says what it does.
TEST_P(AccessibleWindowTest, EveryControlHasANameOfItsOwn) {
  std::unique_ptr<QWidget> window = Open(GetParam());
  std::map<QString, QString> seen; // name -> the control that has it
  const std::vector<QWidget *> controls = Controls(*window);
  ASSERT_FALSE(controls.empty());
  for (QWidget *w : controls) {
    const std::string object = w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
    const QString name = AccessibleText(*w, QAccessible::Name);
    EXPECT_FALSE(name.trimmed().isEmpty()) << object;
    if (name.isEmpty()) continue;
    auto [at, fresh] = seen.emplace(name, w->objectName());
    EXPECT_TRUE(fresh) << object << " and " << at->second.toStdString() << " are both \""
                       << name.toStdString() << "\"";
    auto *button = qobject_cast<QAbstractButton *>(w);
    const QString caption = button ? button->text() : QString();
    if (button && std::none_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetter(); }))
      EXPECT_FALSE(AccessibleText(*w, QAccessible::Description).isEmpty()) << object;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, AccessibleWindowTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<TWindowCase> &info) {
                           return std::string(info.param.Name);
                         });

struct TNameCase {
  int Window; // into kWindows
  const char *Object;
  const char *Name;
  const char *Description; // nullptr: not checked
};

void PrintTo(const TNameCase &c, std::ostream *os) { *os << c.Object; }

const TNameCase kNames[] = {
    {0, "btnTop", "先頭へ移動", "選択したファイルを先頭へ移動"},
    {0, "btnUp", "上へ移動", "選択したファイルを一つ上へ移動"},
    {0, "btnDown", "下へ移動", "選択したファイルを一つ下へ移動"},
    {0, "btnBottom", "末尾へ移動", "選択したファイルを末尾へ移動"},
    {0, "seSizeX", "サムネイルの幅", nullptr},
    {0, "seSizeY", "サムネイルの高さ", nullptr},
    {0, "seQuality", "サムネイルの画質", nullptr},
    {0, "FileListBox1", "ファイルの一覧", nullptr},
    {0, "FileThumbBox1", "サムネイルの一覧", nullptr},
    {0, "btnListView", "一覧表示", "ファイルを名前の一覧で表示"},
    {0, "btnThumbView", "サムネイル表示", "ファイルをサムネイルで表示"},
    {0, "ShellTreeView1", "フォルダツリー", nullptr},
    {0, "pbList", "進行状況", nullptr},
    {0, "btnSelAll", "全選択", "ファイルを全て選択"},
    {0, "btnSave", "作成(M)", nullptr},
    {0, "btnHTML", "HTMLファイルのオプション", "オプション"},
    {0, "btnTitle", "タイトルのオプション", "オプション"},
    {0, "btnComment", "コメントのオプション", "オプション"},
    {0, "btnInfo", "画像情報のオプション", "オプション"},
    {0, "btnMaintainer", "作成者情報のオプション", "オプション"},
    {0, "seBorder", "表の枠線幅", nullptr},
    {0, "seImageBorder", "画像のリンク枠の幅", nullptr},
    {0, "seColumn", "列数", nullptr},
    {0, "seRow", "行数", nullptr},
    {0, "etTitle", "タイトル", "ページ最上部に表示"},
    {0, "btnBkColor", "HTML背景色を選択", "色の選択"},
    {0, "btnTextColor", "タイトルの色を選択", "色の選択"},
    {0, "btnCommentColor", "コメントの色を選択", "色の選択"},
    {0, "btnTableColor", "表の枠線の色を選択", "色の選択"},
    {0, "btnTableBkColor", "表の背景色を選択", "色の選択"},
    {0, "btnInfoColor", "画像情報の色を選択", "色の選択"},
    {0, "btnPersonColor", "作成者情報の色を選択", "色の選択"},
    {0, "btnChDir", "出力先フォルダの選択", "フォルダの選択"},
    {0, "etHTMLDir", "出力先フォルダ", nullptr},
    {0, "seDisplayX", "表示用画像の幅", nullptr},
    {0, "seDisplayY", "表示用画像の高さ", nullptr},
    {1, "etHTMLName", "HTMLファイル名", nullptr},
    {1, "etHTMLExt", "HTMLファイルの拡張子", nullptr},
    {1, "etThumbnailName", "サムネイル出力フォルダ名", nullptr},
    {1, "etOriginalName", "元画像コピーフォルダ名", nullptr},
    {1, "etBkImage", "背景イメージ名", nullptr},
    {1, "cbFolder2Name", "HTMLファイル名に元画像があるフォルダ名を使用", nullptr},
    {1, "cbThumbnailName", "サムネイル出力フォルダ名に元画像があるフォルダ名を使用", nullptr},
    {1, "cbOriginalName", "元画像コピーフォルダ名に元画像があるフォルダ名を使用", nullptr},
    {1, "btnBkImage", "背景イメージの指定方法", "ヒント"},
    {1, "seDisplayX", "表示用画像の幅", nullptr},
    {1, "seDisplayY", "表示用画像の高さ", nullptr},
    {2, "TrackBar", "フォントサイズ", nullptr},
    {2, "btnCancel", "キャンセル", nullptr},
    {3, "lstNames", "ファイルの一覧", nullptr},
    {3, "btnCopyList", "一覧をコピー(C)", nullptr},
};

class AccessibleNameTest : public AccessibleFixture, public testing::TestWithParam<TNameCase> {};

TEST_P(AccessibleNameTest, SaysWhatTheControlIsFor) {
  const TNameCase &c = GetParam();
  std::unique_ptr<QWidget> window = Open(kWindows[c.Window]);
  QWidget *w = test::Child<QWidget>(*window, c.Object);
  EXPECT_EQ(AccessibleText(*w, QAccessible::Name), QString::fromUtf8(c.Name));
  if (c.Description)
    EXPECT_EQ(AccessibleText(*w, QAccessible::Description), QString::fromUtf8(c.Description));
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleNameTest, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<TNameCase> &info) {
                           return std::string(kWindows[info.param.Window].Name) + "_" + info.param.Object;
                         });

// The status line shows what fits; a screen reader gets all of it.
TEST(AccessibleStatusLineTest, ItsNameIsTheWholeText) {
  TStatusLine line;
  line.setAttribute(Qt::WA_DontShowOnScreen);
  line.resize(80, 20);
  line.show();
  const QString text = QStringLiteral("サムネイルを作成しています: 2026年の旅行/とても長い名前の写真.jpg");
  line.SetFullText(text);
  ASSERT_NE(line.text(), text); // cut to fit
  EXPECT_EQ(AccessibleText(line, QAccessible::Name), text);
}

} // namespace
} // namespace lorvane
