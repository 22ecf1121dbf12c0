// Qt's own dialogs: Japanese through Qt's translations, and the folder browser that shows
// the highlighted folder's path and opens with the start folder highlighted.
#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <filesystem>
#include <gtest/gtest.h>

#include "FolderBrowser.h"
#include "QtTranslations.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::TTempFolder;

// Every text a dialog's buttons and labels show.
QStringList Texts(const QWidget &dialog) {
  // findChildren() searches the whole tree below the dialog, so buttons inside a nested button box
  // are found too. Hidden widgets count as well, and the dialog need not be shown.
  QStringList texts;
  for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
    texts << button->text();
  for (const QLabel *label : dialog.findChildren<QLabel *>())
    texts << label->text();
  return texts;
}

// Looks for a part and not the whole text, so a button reading "&Cancel" still counts for
// "Cancel".
bool HasTextContaining(const QStringList &texts, const QString &part) {
  return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(part); });
}

// Translators belong to the application and not to a dialog, so a language left installed would
// reach later tests in the same process.
class QtTranslationsTest : public ::testing::Test {
protected:
  // Back to Qt's English for the tests that follow.
  void TearDown() override { InstallQtTranslations(QStringLiteral("none")); }
};

TEST_F(QtTranslationsTest, ColourChooserAndFolderBrowserSpeakJapanese) {
  // Comes before the dialogs are built, so they take their texts in Japanese from the start. If
  // the translation cannot be loaded, the checks below would say nothing, hence the ASSERT.
  ASSERT_TRUE(InstallQtTranslations(QStringLiteral("ja")));
  QColorDialog colour;
  // A native chooser has no Qt buttons or labels for Texts() to read.
  colour.setOption(QColorDialog::DontUseNativeDialog);
  const QStringList colourTexts = Texts(colour);
  EXPECT_TRUE(HasTextContaining(colourTexts, QStringLiteral("キャンセル")))
      << colourTexts.join('|').toStdString();
  // One Japanese word alone would also be found in a half-translated dialog, so typical English
  // texts must be gone as well.
  for (const char *english : {"Cancel", "Basic colors", "Custom colors", "Pick Screen Color"})
    EXPECT_FALSE(HasTextContaining(colourTexts, QString::fromLatin1(english))) << english;

  TFolderBrowser browser(nullptr, QStringLiteral("フォルダを選択して下さい。"), QString());
  const QStringList browserTexts = Texts(browser);
  for (const char *english : {"Look in:", "Directory:", "Choose", "Cancel"})
    EXPECT_FALSE(HasTextContaining(browserTexts, QString::fromLatin1(english)))
        << english << ": " << browserTexts.join('|').toStdString();
}

// Japanese is installed first on purpose: a failed switch must also take the earlier language
// away, not leave it in force.
TEST_F(QtTranslationsTest, MissingLanguageLeavesQtInEnglish) {
  ASSERT_TRUE(InstallQtTranslations(QStringLiteral("ja")));
  EXPECT_FALSE(InstallQtTranslations(QStringLiteral("xx")));
  QColorDialog colour;
  colour.setOption(QColorDialog::DontUseNativeDialog);
  EXPECT_TRUE(HasTextContaining(Texts(colour), QStringLiteral("Cancel")));
}

class FolderBrowserTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(Temp.File("photos/2003 Kyoto"));
    std::filesystem::create_directories(Temp.File("photos/summer"));
  }
  // Goes through QDir so that the expected paths have the absolute, tidied form in which Qt
  // reports its own; links are not resolved.
  QString Path(const std::string &relative) const {
    return QDir(QString::fromStdString(Temp.File(relative))).absolutePath();
  }

  TTempFolder Temp;
};

TEST_F(FolderBrowserTest, OpensWithTheStartFolderHighlightedAndItsPathShown) {
  TFolderBrowser browser(nullptr, QStringLiteral("フォルダを選択して下さい。"), Path("photos/2003 Kyoto"));
  EXPECT_EQ(browser.windowTitle(), QStringLiteral("フォルダを選択して下さい。"));
  EXPECT_EQ(browser.fileMode(), QFileDialog::Directory);
  EXPECT_TRUE(browser.testOption(QFileDialog::ShowDirsOnly));
  // The browser stands in the parent folder with the start folder highlighted in its list; it does
  // not open inside the start folder.
  EXPECT_EQ(browser.directory().absolutePath(), Path("photos"));
  EXPECT_EQ(browser.selectedFiles(), QStringList{Path("photos/2003 Kyoto")});
  EXPECT_EQ(browser.HighlightedPath(), Path("photos/2003 Kyoto"));
  auto *list = browser.findChild<QListView *>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->currentIndex().data(QFileSystemModel::FilePathRole).toString(), Path("photos/2003 Kyoto"));
}

TEST_F(FolderBrowserTest, ThePathLineFollowsTheHighlight) {
  TFolderBrowser browser(nullptr, QStringLiteral("t"), Path("photos/2003 Kyoto"));
  // Needed for the last check: isVisible() stays false for a child until its window is shown.
  browser.show();
  auto *list = browser.findChild<QListView *>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  auto *model = browser.findChild<QFileSystemModel *>();
  ASSERT_NE(model, nullptr);
  // An index belongs to one model, so it is taken from the dialog's own file system model. Moving
  // the highlight must change both the path line and the folder the dialog would return.
  list->setCurrentIndex(model->index(Path("photos/summer")));
  EXPECT_EQ(browser.HighlightedPath(), Path("photos/summer"));
  EXPECT_EQ(browser.selectedFiles(), QStringList{Path("photos/summer")});
  EXPECT_TRUE(browser.stPath->isVisible());
}

TEST_F(FolderBrowserTest, WithoutAUsableStartFolderOpensAtHome) {
  // No start folder and one that does not exist are treated alike: the browser opens at home, and
  // the path line shows home instead of staying empty.
  for (const QString &start : {QString(), Path("photos/missing")}) {
    TFolderBrowser browser(nullptr, QStringLiteral("t"), start);
    EXPECT_EQ(browser.directory().absolutePath(), QDir::homePath()) << start.toStdString();
    EXPECT_EQ(browser.HighlightedPath(), QDir::toNativeSeparators(QDir::homePath())) << start.toStdString();
  }
}

// Turns the event loop until the browser's list holds the folder's count of folders, then once
// more for the sort that follows the filling.
void WaitForListing(QFileSystemModel &model, const QString &folder, int count) {
  const QModelIndex index = model.index(folder);
  while (model.rowCount(index) < count)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
}

TEST_F(FolderBrowserTest, AStartFolderFarDownTheListIsScrolledIntoView) {
  for (int i = 0; i < 80; ++i)
    std::filesystem::create_directories(Temp.File("photos/f" + std::to_string(100 + i)));
  TFolderBrowser browser(nullptr, QStringLiteral("t"), Path("photos/f170"));
  browser.resize(500, 300);
  browser.show();
  auto *model = browser.findChild<QFileSystemModel *>();
  ASSERT_NE(model, nullptr);
  WaitForListing(*model, Path("photos"), 82);
  // Whichever of its two views the browser shows (the detail view unless told otherwise).
  QAbstractItemView *shown = nullptr;
  for (const char *name : {"treeView", "listView"})
    if (auto *view = browser.findChild<QAbstractItemView *>(QString::fromLatin1(name));
        view && view->isVisible())
      shown = view;
  ASSERT_NE(shown, nullptr);
  const QModelIndex start = model->index(Path("photos/f170"));
  EXPECT_EQ(shown->currentIndex(), start);
  EXPECT_TRUE(shown->viewport()->rect().contains(shown->visualRect(start)))
      << "the start folder in view, not below the list's end";
  EXPECT_EQ(browser.selectedFiles(), QStringList{Path("photos/f170")});
}

TEST_F(FolderBrowserTest, ANewFolderShowsUnderTheNameItWasGiven) {
  TFolderBrowser browser(nullptr, QStringLiteral("t"), Path("photos/2003 Kyoto"));
  browser.show();
  auto *model = browser.findChild<QFileSystemModel *>();
  auto *list = browser.findChild<QListView *>(QStringLiteral("listView"));
  ASSERT_NE(model, nullptr);
  ASSERT_NE(list, nullptr);
  WaitForListing(*model, Path("photos"), 2);
  // As the browser's New Folder does: made under a first name, highlighted, then named.
  const QModelIndex made = model->mkdir(model->index(Path("photos")), QStringLiteral("New Folder"));
  ASSERT_TRUE(made.isValid());
  list->setCurrentIndex(made);
  EXPECT_EQ(browser.HighlightedPath(), QDir::toNativeSeparators(Path("photos/New Folder")));
  ASSERT_TRUE(model->setData(made, QStringLiteral("2004 Nara")));
  EXPECT_TRUE(std::filesystem::is_directory(Temp.File("photos/2004 Nara")));
  EXPECT_EQ(browser.HighlightedPath(), QDir::toNativeSeparators(Path("photos/2004 Nara")));
}

} // namespace
} // namespace lorvane
