// Every dialog fits the screen's room for windows at the scales a desktop uses: a screen of
// 1280 x 1000 pixels less a 40-pixel panel gives Qt that room divided by the scale.
#include <QAbstractButton>
#include <QClipboard>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "DialogFit.h"
#include "FolderBrowser.h"
#include "MessageBoxes.h"
#include "SetHTMLP.h"
#include "SetHeaderP.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

struct TScreenCase {
  const char *Name;
  QRect Area;   // the room for windows in Qt's own pixels
  bool Cramped; // below the scales a 1000-pixel screen gives
};

void PrintTo(const TScreenCase &c, std::ostream *os) { *os << c.Name; }

const TScreenCase kScreens[] = {
    {"Scale1", QRect(0, 0, 1280, 960), false},
    {"Scale1_5", QRect(0, 0, 853, 640), false},
    {"Scale2", QRect(0, 0, 640, 480), false},
    {"SmallScreenScale2", QRect(0, 0, 512, 364), true},
};

struct TDialogCase {
  const char *Name;
  bool Scrolls; // ours, with a body that scrolls; Qt's own colour chooser has a fixed layout
  std::function<std::unique_ptr<QWidget>(const std::string &iniPath, TAlbumSettings &settings)> Make;
};

void PrintTo(const TDialogCase &c, std::ostream *os) { *os << c.Name; }

const TDialogCase kDialogs[] = {
    {"HtmlOptions", true,
     [](const std::string &ini, TAlbumSettings &s) {
       return std::make_unique<TSetHTML>(nullptr, ini, s, false, "Kyoto");
     }},
    {"TitleStyle", true,
     [](const std::string &ini, TAlbumSettings &s) {
       return std::make_unique<TSetHeader>(nullptr, slTitle, ini, s, "Kyoto");
     }},
    {"InformationStyle", true,
     [](const std::string &ini, TAlbumSettings &s) {
       return std::make_unique<TSetHeader>(nullptr, slInfo, ini, s, "Kyoto");
     }},
    {"FolderBrowser", true,
     [](const std::string &, TAlbumSettings &) {
       return std::make_unique<TFolderBrowser>(nullptr, QStringLiteral("フォルダを選択して下さい。"),
                                               QString());
     }},
    {"ColourChooser", false,
     [](const std::string &, TAlbumSettings &) { return std::make_unique<QColorDialog>(); }},
};

using TFitCase = std::tuple<TScreenCase, TDialogCase>;

class DialogFitTest : public testing::TestWithParam<TFitCase> {
protected:
  test::TTempFolder Folder;
  TAlbumSettings Settings;
};

// The window's frame, title bar included, lies in the area.
void ExpectFrameInside(const QWidget &dialog, const QRect &area) {
  const QRect frame(dialog.pos(), dialog.size().grownBy(FrameMargins(dialog)));
  EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                    << "x" << frame.height() << " in " << area.width() << "x"
                                    << area.height();
}

TEST_P(DialogFitTest, FitsAndKeepsItsButtonsAndFieldsInReach) {
  const auto &[screen, kind] = GetParam();
  if (screen.Cramped && !kind.Scrolls) GTEST_SKIP() << "Qt's colour chooser does not shrink below its layout";
  std::unique_ptr<QWidget> dialog = kind.Make(Folder.File("lorvane.ini"), Settings);
  dialog->setAttribute(Qt::WA_DontShowOnScreen);
  dialog->show();
  // Opened where the stored or the default place would put it: partly off the area.
  dialog->move(screen.Area.bottomRight() - QPoint(100, 100));
  FitDialogIntoArea(*dialog, screen.Area);
  QCoreApplication::processEvents();
  ExpectFrameInside(*dialog, screen.Area);
  // OK and Cancel (Choose and Cancel) wholly inside the dialog, never scrolled away.
  const QRect inside = dialog->rect();
  int buttons = 0;
  for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
    const bool answers = b->objectName() == "btnOK" || b->objectName() == "btnCancel" ||
                         qobject_cast<QDialogButtonBox *>(b->parentWidget());
    if (!answers || !b->isVisibleTo(dialog.get())) continue;
    ++buttons;
    const QRect at(b->mapTo(dialog.get(), QPoint(0, 0)), b->size());
    EXPECT_TRUE(inside.contains(at)) << b->text().toStdString();
  }
  EXPECT_GE(buttons, 2);
  // A body cut by the screen scrolls to its last field.
  if (auto *body = dialog->findChild<QScrollArea *>(QStringLiteral("sbBody"))) {
    const int hidden = body->widget()->height() - body->viewport()->height();
    EXPECT_GE(body->verticalScrollBar()->maximum(), hidden);
    EXPECT_GE(body->viewport()->width(), body->widget()->minimumSizeHint().width());
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, DialogFitTest,
                         testing::Combine(testing::ValuesIn(kScreens), testing::ValuesIn(kDialogs)),
                         [](const testing::TestParamInfo<TFitCase> &info) {
                           return std::string(std::get<1>(info.param).Name) + "_" +
                                  std::get<0>(info.param).Name;
                         });

// A message box, which sizes itself as it shows, lies in the area too.
TEST(MessageBoxFitTest, ABoxWithAFewLinesLiesInTheArea) {
  for (const TScreenCase &screen : kScreens) {
    SCOPED_TRACE(screen.Name);
    TBuiltBox built = BuildMessageBox(nullptr, TMessageRequest{TMsgKind::Warning,
                                                               QStringLiteral("Lorvane"),
                                                               QStringLiteral("一行目\r二行目\r三行目"),
                                                               {TMsgButton::Ok}});
    built.Box->setAttribute(Qt::WA_DontShowOnScreen);
    built.Box->show();
    built.Box->move(screen.Area.bottomRight());
    FitDialogIntoArea(*built.Box, screen.Area);
    ExpectFrameInside(*built.Box, screen.Area);
  }
}

// A run that left out 150 files names them all, in a box that fits a small screen: 1280 x 720
// less a 40-pixel panel, at scale 1 and at scale 2.
class ProblemListFitTest : public testing::TestWithParam<TScreenCase> {};

TEST_P(ProblemListFitTest, ListsEveryNameWithOkAndCopyListInReach) {
  const QRect area = GetParam().Area;
  QString text = QStringLiteral("以下のファイルは読み込めないため除外しました。");
  QStringList names;
  for (int i = 1; i <= 150; ++i) {
    names << QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar('0'));
    text += QStringLiteral("\r    ") + names.back();
  }
  text += QStringLiteral("\r\r以下のファイルは大きすぎるため除外しました。\r    huge.tif");
  TBuiltBox built = BuildMessageBox(
      nullptr, TMessageRequest{TMsgKind::Warning, QStringLiteral("Lorvane"), text, {TMsgButton::Ok}});
  QDialog &box = *built.Box;
  box.setAttribute(Qt::WA_DontShowOnScreen);
  box.show();
  box.move(area.topLeft() + QPoint(50, 50));
  FitDialogIntoArea(box, area);
  QCoreApplication::processEvents();
  ExpectFrameInside(box, area);

  auto *ok = built.Buttons.at(0).first;
  auto *copy = box.findChild<QPushButton *>(QStringLiteral("btnCopyList"));
  ASSERT_NE(copy, nullptr);
  for (QAbstractButton *b : {ok, static_cast<QAbstractButton *>(copy)}) {
    EXPECT_TRUE(b->isVisibleTo(&box)) << b->text().toStdString();
    EXPECT_TRUE(box.rect().contains(QRect(b->mapTo(&box, QPoint(0, 0)), b->size())))
        << b->text().toStdString();
  }
  auto *list = box.findChild<QListWidget *>(QStringLiteral("lstNames"));
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->verticalScrollBar()->maximum(), 0); // the rest of the names scroll into view
  EXPECT_GE(list->viewport()->height(), 3 * list->sizeHintForRow(0));
  ASSERT_EQ(list->count(), 152); // the 151 names and the second heading
  EXPECT_EQ(list->item(0)->text(), names.front());
  EXPECT_EQ(list->item(150)->text(), QStringLiteral("以下のファイルは大きすぎるため除外しました。"));

  QGuiApplication::clipboard()->clear();
  copy->click();
  EXPECT_EQ(built.Answer(), TMsgButton::None); // copying answers nothing; the box stays
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(
      QStringLiteral("以下のファイルは読み込めないため除外しました。\n    IMG_0001.jpg\n    IMG_0002.jpg\n")))
      << copied.left(80).toStdString();
  EXPECT_TRUE(copied.contains(
      QStringLiteral("    IMG_0150.jpg\n\n以下のファイルは大きすぎるため除外しました。\n    huge.tif")));
  ok->click();
  EXPECT_EQ(built.Answer(), TMsgButton::Ok);
}

INSTANTIATE_TEST_SUITE_P(SmallScreen, ProblemListFitTest,
                         testing::Values(TScreenCase{"Scale1", QRect(0, 0, 1280, 680), false},
                                         TScreenCase{"Scale2", QRect(0, 0, 640, 340), true}),
                         [](const testing::TestParamInfo<TScreenCase> &info) {
                           return std::string(info.param.Name);
                         });

} // namespace
} // namespace lorvane
