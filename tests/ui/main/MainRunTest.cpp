// The window's own run behind Make: the copy's Cancel, and what the window says and does
// when a run is over.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "Main.h"
#include "TestSupport.h"
#include "ThumbnailPage.h"

namespace lorvane {
namespace {

using test::TFakeMessages;
using test::TTempFolder;

void WriteJpeg(const std::string &path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(QColor(90, 140, 200));
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPEG", 90)) << path;
}

// A window on a folder of three photos, all selected, copying their originals.
class MainRunTest : public testing::Test {
protected:
  void SetUp() override {
    Photos = Temp.File("photos");
    std::filesystem::create_directories(Photos);
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
      WriteJpeg(Photos + "/" + name, 320, 240);
  }
  // The window on the photos, all selected; settings-file text first when given.
  TFormMain &Open(const std::string &iniText = std::string()) {
    if (!iniText.empty()) std::ofstream(Temp.File("lorvane.ini"), std::ios::binary) << iniText;
    Form = std::make_unique<TFormMain>(Temp.File("lorvane.ini"));
    EXPECT_TRUE(Form->SelectFolder(QString::fromStdString(Photos)));
    Form->btnSelAllClick();
    return *Form;
  }
  template <class T> T *W(const char *name) const { return test::Child<T>(*Form, name); }
  QString StatusText() const { return W<TThumbnailPage>("tsThumbnail")->StatusText(); }
  bool Copied(const char *name) const { return std::filesystem::exists(Photos + "/picture/" + name); }

  TFakeMessages Boxes;
  TTempFolder Temp;
  std::string Photos;
  std::unique_ptr<TFormMain> Form;
};

// Presses the Cancel of the run's copy progress box once `filesCopied` files are through:
// the box's bar stands at the number of files done when the next one starts, so the press
// falls between two files whatever the speed of the disk.
class TCancelBetweenFiles : public QObject {
public:
  explicit TCancelBetweenFiles(int filesCopied) : FAt(filesCopied) { qApp->installEventFilter(this); }
  ~TCancelBetweenFiles() override { qApp->removeEventFilter(this); }
  bool Pressed = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *box = qobject_cast<QProgressDialog *>(watched);
    if (!box || event->type() != QEvent::Show || box->property("watched").toBool()) return false;
    box->setProperty("watched", true);
    auto *bar = box->findChild<QProgressBar *>();
    auto *cancel = box->findChild<QPushButton *>();
    if (!bar || !cancel) return false;
    auto press = [this, cancel] {
      if (Pressed) return;
      Pressed = true;
      cancel->click();
    };
    if (bar->value() >= FAt) press();
    connect(bar, &QProgressBar::valueChanged, this, [this, press](int done) {
      if (done == FAt) press();
    });
    return false;
  }

private:
  int FAt;
};

struct TCancelCase {
  const char *Name;
  int CancelAt; // files copied when Cancel is pressed; 3: never pressed
};

void PrintTo(const TCancelCase &c, std::ostream *os) { *os << c.Name; }

class MainRunCancelTest : public MainRunTest, public testing::WithParamInterface<TCancelCase> {};

TEST_P(MainRunCancelTest, CancelInTheCopyProgressStopsTheRunsCopyBetweenFiles) {
  const int at = GetParam().CancelAt;
  Open();
  // Every copy counts as a long one: its progress box, and so its Cancel, shows at once.
  Form->SetCopyProgressDelay(0);
  TCancelBetweenFiles cancel(at);
  Form->btnSaveClick();
  const char *names[] = {"a.jpg", "b.jpg", "c.jpg"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Copied(names[i]), i < at) << names[i];
  EXPECT_EQ(cancel.Pressed, at < 3);
  if (at < 3) {
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Information);
    EXPECT_EQ(Boxes.Boxes[0].Text,
              QStringLiteral("元画像のコピーを中止しました。%1 / 3 ファイルをコピーしました。").arg(at));
    // A user who stopped the run gets no browser over it.
    EXPECT_TRUE(Boxes.Opened.empty());
  } else {
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_EQ(Boxes.Opened.size(), 1u);
  }
  EXPECT_FALSE(Form->Running());
}

INSTANTIATE_TEST_SUITE_P(Presses, MainRunCancelTest,
                         testing::Values(TCancelCase{"BeforeTheFirstFile", 0},
                                         TCancelCase{"AfterTheFirstFile", 1},
                                         TCancelCase{"AfterTheSecondFile", 2}, TCancelCase{"Never", 3}),
                         [](const testing::TestParamInfo<TCancelCase> &info) { return info.param.Name; });

struct TFinishedCase {
  const char *Name;
  const char *Ini;
  const char *Text; // SECONDS stands for the time taken
  bool PageButton;
};

void PrintTo(const TFinishedCase &c, std::ostream *os) { *os << c.Name; }

class MainRunFinishedTest : public MainRunTest, public testing::WithParamInterface<TFinishedCase> {};

TEST_P(MainRunFinishedTest, TheStatusLineSaysTheRunIsDoneAndOpensWhatItMade) {
  const TFinishedCase &c = GetParam();
  TFormMain &form = Open(c.Ini);
  form.show();
  form.btnSaveClick();
  ASSERT_TRUE(Boxes.Boxes.empty()) << Boxes.Boxes.front().Text.toStdString();
  const QString pattern = QRegularExpression::escape(QString::fromUtf8(c.Text))
                              .replace(QStringLiteral("SECONDS"), QStringLiteral("[0-9]+\\.[0-9]"));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(StatusText()).hasMatch())
      << StatusText().toStdString();
  auto *openPage = W<QPushButton>("btnOpenPage");
  auto *openFolder = W<QPushButton>("btnOpenFolder");
  EXPECT_EQ(openPage->isVisible(), c.PageButton);
  ASSERT_TRUE(openFolder->isVisible());
  EXPECT_EQ(openFolder->toolTip(), QString::fromStdString(Photos));
  Boxes.Opened.clear();
  if (c.PageButton) openPage->click();
  openFolder->click();
  std::vector<QString> expected;
  if (c.PageButton) expected.push_back(QString::fromStdString(Photos + "/thumbnail.htm"));
  expected.push_back(QString::fromStdString(Photos));
  EXPECT_EQ(Boxes.Opened, expected);
  // The next text in the line replaces the notice, and its buttons go with it.
  form.SetStatusText(QStringLiteral(" 320×240 Pixels"));
  EXPECT_FALSE(openPage->isVisible());
  EXPECT_FALSE(openFolder->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MainRunFinishedTest,
    testing::Values(TFinishedCase{"Page", "[Make]\r\nBrowse=0\r\n",
                                  "アルバムを作成しました：3 枚、SECONDS 秒 — ページ thumbnail.htm", true},
                    TFinishedCase{"ThumbnailsOnly", "[Make]\r\nHTML=0\r\n",
                                  "サムネイルを作成しました：3 枚、SECONDS 秒 — フォルダ photos", false}),
    [](const testing::TestParamInfo<TFinishedCase> &info) { return info.param.Name; });

TEST_F(MainRunTest, KeyboardFocusComesBackToWhereItWasBeforeMake) {
  struct TCase {
    const char *Name;
    const char *FocusedBefore;
    const char *FocusedAfter;
  };
  const TCase cases[] = {{"the file list", "FileListBox1", "FileListBox1"},
                         {"the size field", "seSizeX", "seSizeX"},
                         // The run brings the thumbnail page forward: Make keeps the focus.
                         {"a field of a page the run hides", "etTitle", "btnSave"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TFormMain &form = Open("[Make]\r\nBrowse=0\r\n");
    form.show();
    form.activateWindow();
    QWidget *before = W<QWidget>(c.FocusedBefore);
    auto *pages = W<QTabWidget>("PageControl1");
    for (QWidget *page = before; page; page = page->parentWidget())
      if (pages->indexOf(page) >= 0) pages->setCurrentWidget(page);
    before->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), before);
    form.btnSaveClick();
    EXPECT_EQ(QApplication::focusWidget(), W<QWidget>(c.FocusedAfter));
    form.close();
  }
}

TEST_F(MainRunTest, StatusLineTakesTheWindowsWidthAndCutsLongTextInTheMiddle) {
  TFormMain &form = Open();
  form.resize(800, form.height());
  form.show();
  QCoreApplication::processEvents();
  auto *line = W<QLabel>("plStatusBar");
  EXPECT_GE(line->width(), form.width() - 40);
  const QString start = QStringLiteral(" 変換中... (190/300)  ");
  const QString name = QStringLiteral("img190_") + QString(160, QChar('x')) + QStringLiteral("_Byth.jpg");
  form.SetStatusText(start + name);
  const QString shown = line->text();
  EXPECT_TRUE(shown.startsWith(start)) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("_Byth.jpg"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
  EXPECT_EQ(line->toolTip(), start + name);
  // A wider window shows more of it; a short text shows whole.
  form.resize(1600, form.height());
  QCoreApplication::processEvents();
  EXPECT_GT(line->text().size(), shown.size());
  form.SetStatusText(QStringLiteral(" 320×240 Pixels"));
  EXPECT_EQ(line->text(), QStringLiteral(" 320×240 Pixels"));
  form.close();
}

TEST_F(MainRunTest, CloseDuringARunSaysTheWindowClosesWhenTheRunEnds) {
  WriteJpeg(Photos + "/small.jpg", 100, 80); // too small for the box: a notice during the run
  TFormMain &form = Open("[Make]\r\nBrowse=0\r\n");
  form.show();
  QString titleDuringRun;
  Boxes.OnShow = [&](const TMessageRequest &) {
    form.close();
    titleDuringRun = form.windowTitle();
    EXPECT_TRUE(form.isVisible());
  };
  form.btnSaveClick();
  Boxes.OnShow = nullptr;
  EXPECT_EQ(titleDuringRun, QStringLiteral("Lorvane — 作成が終わると閉じます"));
  EXPECT_FALSE(form.isVisible());
}

// The bar says which item of how many is being made and, once the pace is known, the time
// left; each item here takes ten seconds of the run's clock.
TEST_F(MainRunTest, ProgressSaysWhichItemOfHowManyAndTheTimeLeft) {
  TFormMain &form = Open("[Make]\r\nBrowse=0\r\n");
  qint64 now = 0;
  form.SetRunClock([&now] { return now; });
  auto *bar = W<QProgressBar>("pbList");
  QStringList shown;
  QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
    if (value < 1) return;
    shown << (bar->isTextVisible() ? bar->text() : QString());
    now += 10000;
  });
  form.show();
  form.btnSaveClick();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("1 / 3"), QStringLiteral("2 / 3 — 残り約 20 秒"),
                                QStringLiteral("3 / 3 — 残り約 10 秒")}));
  EXPECT_FALSE(bar->isTextVisible()) << "the words go with the run";
  EXPECT_EQ(StatusText(), QStringLiteral("アルバムを作成しました：3 枚、30.0 秒 — ページ thumbnail.htm"));
}

TEST_F(MainRunTest, TheClosingTimeLeavesOutTheTimeABoxStayedOpen) {
  WriteJpeg(Photos + "/small.jpg", 100, 80); // too small for the box: a notice at the end
  TFormMain &form = Open("[Make]\r\nBrowse=0\r\n");
  qint64 now = 0;
  form.SetRunClock([&now] { return now; });
  Boxes.OnShow = [&now](const TMessageRequest &) { now += 600000; }; // ten minutes to read it
  form.show();
  form.btnSaveClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(StatusText(), QStringLiteral("アルバムを作成しました：3 枚、0.0 秒 — ページ thumbnail.htm"));
}

struct TNothingMadeCase {
  const char *Name;
  bool Unreadable; // else too small for the box
};

void PrintTo(const TNothingMadeCase &c, std::ostream *os) { *os << c.Name; }

class MainRunNothingMadeTest : public MainRunTest, public testing::WithParamInterface<TNothingMadeCase> {};

TEST_P(MainRunNothingMadeTest, ARunThatMadeNoItemSaysSoAndOpensNoBrowser) {
  TFormMain &form = Open();
  // Listed as photos, then spoilt before Make.
  for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
    const std::string path = Photos + "/" + name;
    if (GetParam().Unreadable)
      std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a JPEG";
    else
      WriteJpeg(path, 100, 80);
  }
  form.show();
  form.btnSaveClick();
  EXPECT_EQ(Boxes.Boxes.size(), 1u) << "the box that says why each was left out";
  EXPECT_EQ(
      StatusText(),
      QStringLiteral("作成できた項目はありません：選択した 3 項目のどれからもサムネイルを作れませんでした"));
  EXPECT_TRUE(Boxes.Opened.empty());
  EXPECT_FALSE(W<QPushButton>("btnOpenPage")->isVisible());
  EXPECT_FALSE(W<QPushButton>("btnOpenFolder")->isVisible());
  EXPECT_FALSE(form.Running());
}

INSTANTIATE_TEST_SUITE_P(Items, MainRunNothingMadeTest,
                         testing::Values(TNothingMadeCase{"Unreadable", true},
                                         TNothingMadeCase{"TooSmall", false}),
                         [](const testing::TestParamInfo<TNothingMadeCase> &info) {
                           return info.param.Name;
                         });

TEST_F(MainRunTest, IncludeSubFoldersMakesTheTreeAndOpensItsTopPage) {
  std::filesystem::create_directories(Photos + "/Trip/Day 2");
  std::filesystem::create_directories(Photos + "/.hidden");
  WriteJpeg(Photos + "/Trip/Day 2/d.jpg", 320, 240);
  WriteJpeg(Photos + "/.hidden/e.jpg", 320, 240);
  TFormMain &form = Open("[Make]\r\nBrowse=0\r\n");
  auto *box = W<QCheckBox>("cbSubFolders");
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(W<QLabel>("plCounts")->text(), QStringLiteral("3 項目、3 個選択"));
  box->click();
  // Before Make, what it will take: the list's three and the one below, in three folders.
  EXPECT_EQ(W<QLabel>("plCounts")->text(), QStringLiteral("写真 4 枚、フォルダ 3 個"));
  form.btnSaveClick();
  EXPECT_TRUE(std::filesystem::is_regular_file(Photos + "/Trip/Day 2/thumbnail.htm"));
  EXPECT_TRUE(std::filesystem::is_regular_file(Photos + "/Trip/thumbnail.htm"));
  EXPECT_FALSE(std::filesystem::exists(Photos + "/.hidden/thumbnail.htm"));
  // The folder left out is named after the run.
  bool named = false;
  for (const TMessageRequest &request : Boxes.Boxes)
    named = named || request.Text.contains(QStringLiteral(".hidden"));
  EXPECT_TRUE(named);
  Boxes.Opened.clear();
  form.btnOpenPageClick();
  EXPECT_EQ(Boxes.Opened, std::vector<QString>{QString::fromStdString(Photos + "/thumbnail.htm")});
}

} // namespace
} // namespace lorvane
