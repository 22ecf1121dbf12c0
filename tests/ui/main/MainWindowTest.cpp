// The main window against a temporary settings file and a folder of fixture photos.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "ClipItems.h"
#include "ExifFixture.h"
#include "FileGridBox.h"
#include "FileListBox.h"
#include "FileListModel.h"
#include "FolderTreeModel.h"
#include "FullPicture.h"
#include "HtmlBasicPage.h"
#include "HtmlColorPage.h"
#include "IniFile.h"
#include "JpegEncoder.h"
#include "Main.h"
#include "MainRunHost.h"
#include "OutputLayout.h"
#include "Preview.h"
#include "SetHTMLP.h"
#include "SpinEdit.h"
#include "StopRequest.h"
#include "TestSupport.h"
#include "ThumbnailCache.h"
#include "ThumbnailPage.h"
#include "UpdateState.h"

namespace lorvane {
namespace {

using test::Child;
using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

// Runs the real TFormMain on a temporary folder of photos and a temporary settings file, and
// checks what a user would meet: widgets found by object name, message boxes caught by
// TFakeMessages, files on disk and the saved settings. SetUp makes the photos, Open writes the
// given settings text before it creates the window, and OpenOnPhotos selects the folder as well.
// Later suites build on the same fixture for keys in the folder tree and for the window's place
// and size. Events go straight to the widgets, with processEvents where layout or queued work must
// come before a check.
void WriteJpeg(const std::string &path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  // The colour changes from pixel to pixel and wraps at 256: at x = 40 red is 280 % 256 = 24.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, 128));
  // A failed ASSERT leaves this helper alone: the calling test is marked as failed but runs on.
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPEG", 90)) << path;
}

void WriteText(const std::string &path, const std::string &text) {
  // Binary mode keeps the \r\n of settings texts as written. The stream is a temporary, so the
  // file is closed at the end of the statement, before a window reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// Turns the event loop until the preview asked for has been made and shown (or dropped).
void WaitForPreview(const TFormMain &form) {
  while (form.PreviewPending())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Turns the event loop until the viewer has decoded its picture.
void WaitForPicture(const TFormPreview &viewer) {
  while (viewer.Decoding())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A widget of the window by its object name.
template <class T> T *W(const QWidget &form, const char *name) { return Child<T>(form, name); }

class MainWindowTest : public testing::Test {
protected:
  void SetUp() override {
    Photos = Temp.File("旅行");
    std::filesystem::create_directories(Photos);
    // The names mix capitals and small letters to show that sorting ignores case: by byte value
    // C.jpg would come first, but the list must read a.jpeg, b.JPG, C.jpg.
    WriteJpeg(Photos + "/b.JPG", 400, 300);
    WriteJpeg(Photos + "/a.jpeg", 320, 240);
    WriteJpeg(Photos + "/C.jpg", 300, 400);
    // Left out of the list because of its extension.
    WriteText(Photos + "/notes.txt", "not a photo");
    std::filesystem::create_directories(Photos + "/d.jpg"); // a folder with a photo's name
  }

  // Creates the window; extra settings-file text first when given.
  TFormMain &Open(const std::string &iniText = std::string()) {
    // Empty text leaves the settings file alone, so a second Open in a test loads what the first
    // window saved.
    if (!iniText.empty()) WriteText(IniPath, iniText);
    // The new window is built before the old one is destroyed. References from an earlier Open are
    // dead after this line, and a test that wants the old window's settings saved must close it
    // first.
    Form = std::make_unique<TFormMain>(IniPath);
    return *Form;
  }
  TFormMain &OpenOnPhotos(const std::string &iniText = std::string()) {
    TFormMain &form = Open(iniText);
    EXPECT_TRUE(form.SelectFolder(QString::fromStdString(Photos)));
    return form;
  }
  QListView *List() { return W<QListView>(*Form, "FileListBox1"); }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < Form->FileList().Count(); ++i)
      names << Form->FileList().ShownName(i);
    return names;
  }
  QStringList SelectedNames() {
    QStringList names;
    for (int i = 0; i < Form->FileList().Count(); ++i)
      if (Form->FileSelection().isRowSelected(i, QModelIndex())) names << Form->FileList().ShownName(i);
    return names;
  }
  // Selects exactly the given rows and makes `current` the current entry.
  template <class TRows> void Select(const TRows &rows, int current) {
    QItemSelectionModel &selection = Form->FileSelection();
    // Also drops the current entry, so it has to come before the new one is set.
    selection.clear();
    // Current and selected are separate states. NoUpdate moves the current entry without selecting
    // it, which lets a test have row 0 current with nothing selected.
    selection.setCurrentIndex(Form->FileList().index(current), QItemSelectionModel::NoUpdate);
    for (int r : rows)
      selection.select(Form->FileList().index(r), QItemSelectionModel::Select);
  }
  // A braced list gives a template nothing to deduce its type from, so calls such as Select({0,
  // 1}, 0) need this overload. The template argument is spelled out in the body because a plain
  // call would choose this overload again and recurse without end.
  void Select(std::initializer_list<int> rows, int current) {
    Select<std::initializer_list<int>>(rows, current);
  }

  // Members are destroyed from the last to the first: the window goes while the fake boxes and the
  // temporary folder still exist, so Form must stay at the end.
  TFakeMessages Boxes;
  TTempFolder Temp;
  // Uses Temp in its initialiser, so it must be declared after it.
  std::string IniPath = Temp.File("lorvane.ini");
  std::string Photos;
  std::unique_ptr<TFormMain> Form;
};

TEST_F(MainWindowTest, OpensOnTheThumbnailPageWithTheThreePages) {
  TFormMain &form = Open();
  ASSERT_EQ(W<QTabWidget>(form, "PageControl1")->count(), 3);
  EXPECT_EQ(W<QTabWidget>(form, "PageControl1")->tabText(0), QStringLiteral("  サムネイル  "));
  EXPECT_EQ(W<QTabWidget>(form, "PageControl1")->tabText(1), QStringLiteral(" HTML 基本設定 "));
  EXPECT_EQ(W<QTabWidget>(form, "PageControl1")->tabText(2), QStringLiteral(" HTML カラー・出力 "));
  EXPECT_EQ(W<QTabWidget>(form, "PageControl1")->currentWidget(), W<TThumbnailPage>(form, "tsThumbnail"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Lorvane"));
  // The tests find widgets by these object names, so a renamed widget is reported here by its
  // name.
  for (const char *name :
       {"ShellTreeView1", "FileListBox1", "Splitter1", "plViewArea", "plStatusBar", "btnSelAll", "btnView",
        "btnUp",          "btnDown",      "seSizeX",   "seSizeY",    "cbQuality",   "seQuality", "cbSharp",
        "rbSharp1",       "rbSharp2",     "cbSet",     "pbList",     "cbHTML",      "rbHTML",    "rbCDR",
        "rbLocal",        "seColumn",     "seRow",     "btnSave",    "btnHelp",     "btnAbout",  "btnExit"})
    EXPECT_NE(form.findChild<QWidget *>(name), nullptr) << name;
}

TEST_F(MainWindowTest, CloseWritesTheSettings) {
  TFormMain &form = OpenOnPhotos();
  W<QLineEdit>(form, "etTitle")->setText(QStringLiteral("夏"));
  form.close();
  const std::string ini = FileBytes(IniPath);
  EXPECT_NE(ini.find("[HTMLSet]\r\nSet=1\r\n"), std::string::npos);
  EXPECT_NE(ini.find("[ViewSize]\r\nTree="), std::string::npos);
  // Cuts the folder's own name, six bytes in UTF-8, off the path and looks for the part before it;
  // the reload below checks the full path.
  EXPECT_NE(ini.find("Directory=" + Photos.substr(0, Photos.size() - std::string("旅行").size())),
            std::string::npos);
  // A new window loads what the first one saved.
  TFormMain &again = Open();
  EXPECT_EQ(W<QLineEdit>(again, "etTitle")->text(), QStringLiteral("夏"));
  EXPECT_EQ(again.SelectedFolder(), QString::fromStdString(Photos));
}

TEST_F(MainWindowTest, CloseWithSavingOffWritesOnlyTheSwitch) {
  TFormMain &form = Open("[HTMLTitle]\r\nTitle=old\r\n");
  W<QCheckBox>(form, "cbSet")->setChecked(false);
  W<QLineEdit>(form, "etTitle")->setText("new");
  form.close();
  // The edited title is dropped and the old one stays; Set=0 is the one thing added. The switch
  // itself has to be written, or the next start would have saving on again.
  EXPECT_EQ(FileBytes(IniPath), "[HTMLTitle]\r\nTitle=old\r\n[HTMLSet]\r\nSet=0\r\n");
}

TEST_F(MainWindowTest, FolderChangeFillsTheListSortedAndUnselected) {
  TFormMain &form = OpenOnPhotos();
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "b.JPG", "C.jpg"}));
  EXPECT_TRUE(SelectedNames().isEmpty());
  EXPECT_EQ(form.OutputFolder(), QString::fromStdString(Photos));
  EXPECT_EQ(form.Settings().SourceDirectory, Photos);
}

TEST_F(MainWindowTest, FolderChangeAppliesTheFolderNameOptions) {
  TFormMain &form = OpenOnPhotos("[Make]\r\nF2N=1\r\nF2T=1\r\nF2H=1\r\nF2R=1\r\n");
  EXPECT_EQ(W<QLineEdit>(form, "etTitle")->text(), QStringLiteral("旅行"));
  EXPECT_EQ(form.Settings().IndexName, "旅行");
  EXPECT_EQ(form.Settings().ThumbFolderName, "旅行");
  // The underscore keeps the folder of originals apart from the thumbnail folder, which takes the
  // same folder name.
  EXPECT_EQ(form.Settings().OriginalFolderName, "_旅行");
}

TEST_F(MainWindowTest, ChosenOutputFolderDoesNotFollowTheTree) {
  TFormMain &form = OpenOnPhotos("[Output]\r\nChecked=1\r\nFolder1=/srv/album\r\n");
  // OpenOnPhotos has just selected another folder, and the stored choice still holds. Without a
  // chosen folder the output folder follows the tree, as the test of the folder change shows.
  EXPECT_EQ(form.OutputFolder(), QStringLiteral("/srv/album"));
}

TEST_F(MainWindowTest, ListClickOnASelectedEntryMakesThePreview) {
  TFormMain &form = OpenOnPhotos();
  Select({}, 0);
  form.FileListBox1Click(); // current but not selected: nothing
  EXPECT_TRUE(W<QLabel>(form, "plStatusBar")->text().isEmpty());
  EXPECT_TRUE(form.ImageFull().Empty());

  Select({1}, 1);
  form.FileListBox1Click();
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 400×300 Pixels"));
  EXPECT_EQ(form.ImageFull().Width, 400);
  ASSERT_FALSE(W<QLabel>(form, "ImageView")->pixmap().isNull());
  EXPECT_EQ(W<QLabel>(form, "ImageView")->pixmap().size(), QSize(150, 112));
}

// A video is listed beside the pictures; its preview is its poster, its length in the status.
TEST_F(MainWindowTest, VideoIsListedAndPreviewedByItsPoster) {
  const std::string clip = Photos + "/e.mp4";
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=25 "
      "-t 1 -c:v libx264 -pix_fmt yuv420p '" +
      clip + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no ffmpeg command to make a clip with";
  TFormMain &form = OpenOnPhotos();
  ASSERT_EQ(form.ListEntries().size(), 4u);
  EXPECT_EQ(form.ListEntries().back().FileName, "e.mp4");
  Select({3}, 3);
  form.FileListBox1Click();
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 320×240 Pixels  0:01"));
  ASSERT_FALSE(W<QLabel>(form, "ImageView")->pixmap().isNull());
  EXPECT_EQ(W<QLabel>(form, "ImageView")->pixmap().size(), QSize(150, 112));
}

TEST_F(MainWindowTest, PreviewKeepsItsColoursWhileThePageIsDisabled) {
  TFormMain &form = Open();
  QPixmap red(20, 10);
  red.fill(Qt::red);
  W<QLabel>(form, "ImageView")->setPixmap(red);
  W<QLabel>(form, "ImageView")->resize(20, 10);
  // Disabling the page disables the label in it, and a plain QLabel would then draw its pixmap
  // greyed out.
  W<QWidget>(form, "tsThumbnail")->setEnabled(false); // as during a run
  const QImage shown = W<QLabel>(form, "ImageView")->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
}

// Every text the status line is given, in order: its tool tip follows its whole text.
class TStatusTexts : public QObject {
public:
  explicit TStatusTexts(QLabel *line) : FLine(line) { line->installEventFilter(this); }
  QStringList Texts;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == FLine && event->type() == QEvent::ToolTipChange) Texts << FLine->toolTip();
    return false;
  }

private:
  QLabel *FLine;
};

// The preview is made on a worker: the window goes on processing events while a slow file
// decodes, and a preview asked for before the current entry changed is never shown.
TEST_F(MainWindowTest, PreviewIsMadeOffTheWindowsThreadAndAStaleOneIsDropped) {
  TFormMain &form = OpenOnPhotos();
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::string> made;
  std::mutex madeLock;
  // The first file decodes until the test lets it go.
  std::atomic<bool> first{true};
  form.SetPreviewMaker([&, released](const std::string &path, const TThumbnailOptions &options) {
    if (first.exchange(false)) {
      started.set_value();
      released.wait();
    }
    {
      const std::lock_guard<std::mutex> lock(madeLock);
      made.push_back(path.substr(path.rfind('/') + 1));
    }
    return MakeItemThumbnail(path, options);
  });
  TStatusTexts status(W<QLabel>(form, "plStatusBar"));
  Select({0}, 0); // a.jpeg
  form.FileListBox1Click();
  started.get_future().wait();
  bool eventsProcessed = false;
  QTimer::singleShot(0, &form, [&] { eventsProcessed = true; });
  while (!eventsProcessed)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(form.PreviewPending()) << "the slow decode is still under way";
  Select({1}, 1); // b.JPG, while a.jpeg is still being made
  form.FileListBox1Click();
  release.set_value();
  WaitForPreview(form);
  EXPECT_EQ(made, (std::vector<std::string>{"a.jpeg", "b.JPG"}));
  EXPECT_EQ(status.Texts, QStringList{QStringLiteral(" 400×300 Pixels")}) << "a.jpeg's preview never shows";
  EXPECT_EQ(form.ImageFull().Width, 400);
}

TEST_F(MainWindowTest, PreviewAskedForBeforeTheFolderChangedIsNeverShown) {
  const std::string other = Temp.File("other");
  std::filesystem::create_directories(other);
  TFormMain &form = OpenOnPhotos();
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  form.SetPreviewMaker([&, released](const std::string &path, const TThumbnailOptions &options) {
    started.set_value();
    released.wait();
    return MakeItemThumbnail(path, options);
  });
  Select({0}, 0);
  form.FileListBox1Click();
  started.get_future().wait();
  ASSERT_TRUE(form.SelectFolder(QString::fromStdString(other)));
  release.set_value();
  WaitForPreview(form);
  EXPECT_TRUE(W<QLabel>(form, "plStatusBar")->text().isEmpty());
  EXPECT_TRUE(W<QLabel>(form, "ImageView")->pixmap().isNull());
  EXPECT_TRUE(form.ImageFull().Empty());
}

struct TFullSizeCase {
  const char *Name;
  qreal Ratio;   // device pixels per window pixel
  QSize Logical; // the 400 x 300 picture in window pixels
};

void PrintTo(const TFullSizeCase &c, std::ostream *os) { *os << c.Name; }

class FullSizeTest : public MainWindowTest, public testing::WithParamInterface<TFullSizeCase> {};

// Full Size is one picture pixel to one device pixel, whatever the screen's scale.
TEST_P(FullSizeTest, ShowsOnePicturePixelPerDevicePixel) {
  const TFullSizeCase &c = GetParam();
  QWidget owner;
  auto *viewer = new TFormPreview(&owner);
  viewer->SetDevicePixelRatio(c.Ratio);
  viewer->ShowPicture(TFullPicture::OfFile(Photos + "/b.JPG"), QStringLiteral("b.JPG"));
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("b.JPG (400×300)"));
  WaitForPicture(*viewer);
  const QPixmap shown = viewer->Image->pixmap();
  EXPECT_EQ(shown.size(), QSize(400, 300)) << "every pixel of the picture";
  EXPECT_EQ(shown.devicePixelRatio(), c.Ratio);
  EXPECT_EQ(viewer->Image->size(), c.Logical);
  EXPECT_EQ(viewer->size(), c.Logical);
  delete viewer;
}

INSTANTIATE_TEST_SUITE_P(Scales, FullSizeTest,
                         testing::Values(TFullSizeCase{"Unscaled", 1.0, QSize(400, 300)},
                                         TFullSizeCase{"Double", 2.0, QSize(200, 150)},
                                         TFullSizeCase{"OneAndAHalf", 1.5, QSize(267, 200)}),
                         [](const testing::TestParamInfo<TFullSizeCase> &info) { return info.param.Name; });

struct TPreviewShapeCase {
  const char *Name;
  const char *Ini;
  QSize Photo;
  QSize Shown; // the preview's picture
};

void PrintTo(const TPreviewShapeCase &c, std::ostream *os) { *os << c.Name; }

class PreviewShapeTest : public MainWindowTest, public testing::WithParamInterface<TPreviewShapeCase> {};

// The preview shows the thumbnail the page style makes, its area fitted around it.
TEST_P(PreviewShapeTest, ThePreviewAreaFitsTheThumbnailItShows) {
  const TPreviewShapeCase &c = GetParam();
  WriteJpeg(Photos + "/e.jpg", c.Photo.width(), c.Photo.height());
  TFormMain &form = OpenOnPhotos(c.Ini);
  form.resize(1000, form.height()); // room for the widest preview beside the options
  form.show();
  ASSERT_EQ(Names().back(), QStringLiteral("e.jpg"));
  Select({3}, 3);
  form.FileListBox1Click();
  WaitForPreview(form);
  QCoreApplication::processEvents(); // the area's new size laid out
  auto *view = W<QLabel>(form, "ImageView");
  auto *area = W<QFrame>(form, "plViewArea");
  auto *box = W<QScrollArea>(form, "sbImageView");
  const auto expectFitted = [&](QSize shown) {
    EXPECT_EQ(view->pixmap().size(), shown);
    EXPECT_EQ(box->size(), shown);
    EXPECT_TRUE(area->contentsRect().contains(box->geometry()))
        << "the picture inside the area's frame, not cut by it";
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
    // Never over the options beside it.
    QWidget *options = W<QWidget>(form, "gbThumbSize");
    const QPoint areaRight = area->mapTo(&form, QPoint(area->width(), 0));
    EXPECT_LE(areaRight.x(), options->mapTo(&form, QPoint(0, 0)).x());
  };
  expectFitted(c.Shown);
  // At the window's default width a wide one is shown smaller, as wide as the room allows.
  form.resize(form.minimumSizeHint().width(), form.height());
  QCoreApplication::processEvents();
  const int room = box->width();
  const QSize smaller =
      c.Shown.width() > room ? c.Shown.scaled(room, c.Shown.height(), Qt::KeepAspectRatio) : c.Shown;
  expectFitted(smaller);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PreviewShapeTest,
    testing::Values(
        TPreviewShapeCase{"TableBox", "", QSize(400, 300), QSize(150, 112)},
        TPreviewShapeCase{"TableTallBox", "[ThumbSizeX]\r\nX=200\r\n[ThumbSizeY]\r\nY=200\r\n",
                          QSize(300, 400), QSize(150, 200)},
        TPreviewShapeCase{"GalleryRow", "[Make]\r\nStyle=1\r\n", QSize(400, 300), QSize(200, 150)},
        TPreviewShapeCase{"GalleryTallRow", "[Make]\r\nStyle=1\r\n[ThumbSizeY]\r\nY=200\r\n", QSize(400, 200),
                          QSize(400, 200)},
        // The row thumbnail of a panorama is four heights wide: shown smaller.
        TPreviewShapeCase{"GalleryPanorama", "[Make]\r\nStyle=1\r\n", QSize(1200, 300), QSize(400, 100)}),
    [](const testing::TestParamInfo<TPreviewShapeCase> &info) { return info.param.Name; });

// The page style on the HTML page and in the HTML-file dialog are one choice.
TEST_F(MainWindowTest, PageStyleOnTheHtmlPageIsInStepWithTheDialog) {
  TFormMain &form = OpenOnPhotos();
  QWidget *page = W<QWidget>(form, "tsHTML1");
  auto *gallery = Child<QRadioButton>(*page, "rbGalleryPage");
  auto *table = Child<QRadioButton>(*page, "rbTablePage");
  auto *displayX = Child<TSpinEdit>(*page, "seDisplayX");
  EXPECT_TRUE(table->isChecked());
  EXPECT_FALSE(Child<QWidget>(*page, "plDisplay")->isEnabled()) << "no display box for the table";
  gallery->click();
  EXPECT_TRUE(Child<QWidget>(*page, "plDisplay")->isEnabled());
  displayX->setValue(1600);
  EXPECT_EQ(form.CollectSettings().PageStyle, psGallery);
  EXPECT_EQ(form.CollectSettings().DisplaySizeX, 1600);

  // The dialog opens with the page's choice; its own choice comes back to the page.
  const auto inDialog = [&form](const std::function<void(TSetHTML &)> &act) {
    bool seen = false;
    QTimer::singleShot(0, &form, [&] {
      TSetHTML *dialog = form.findChild<TSetHTML *>();
      ASSERT_NE(dialog, nullptr);
      seen = true;
      act(*dialog);
      dialog->btnOK->click();
    });
    form.btnHTMLClick();
    EXPECT_TRUE(seen);
  };
  inDialog([](TSetHTML &dialog) {
    EXPECT_TRUE(dialog.rbGalleryPage->isChecked());
    EXPECT_EQ(dialog.seDisplayX->Value(), 1600);
    dialog.rbTablePage->click();
  });
  EXPECT_TRUE(table->isChecked());
  EXPECT_EQ(form.CollectSettings().PageStyle, psTable);
  inDialog([](TSetHTML &dialog) {
    EXPECT_TRUE(dialog.rbTablePage->isChecked());
    dialog.rbGalleryPage->click();
    dialog.seDisplayX->setValue(1280);
  });
  EXPECT_TRUE(gallery->isChecked());
  EXPECT_EQ(displayX->Value(), 1280);
  EXPECT_EQ(TIniFile(IniPath).ReadInteger("Make", "Style", -1), 1);
  EXPECT_EQ(TIniFile(IniPath).ReadInteger("Make", "DisplayX", -1), 1280);
  // A switch off the page turns the choice off with it: a run without a page has no style.
  Child<QCheckBox>(*page, "cbHTML")->click();
  EXPECT_FALSE(Child<QWidget>(*page, "gbStyle")->isEnabled());
}

TEST_F(MainWindowTest, UnreadableFileLeavesThePreviewAsItWas) {
  TFormMain &form = OpenOnPhotos();
  Select({0}, 0);
  form.FileListBox1Click();
  WaitForPreview(form);
  const QString status = W<QLabel>(form, "plStatusBar")->text();
  WriteText(Photos + "/b.JPG", "broken");
  Select({1}, 1);
  form.FileListBox1Click();
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), status);
  EXPECT_EQ(form.ImageFull().Width, 320);
}

TEST_F(MainWindowTest, KeyboardSelectionChangeActsAsAClick) {
  TFormMain &form = OpenOnPhotos();
  Select({0}, 0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(List(), &down);
  WaitForPreview(form);
  EXPECT_EQ(SelectedNames(), QStringList{"b.JPG"});
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 400×300 Pixels"));
  // A key that changes nothing makes nothing.
  WriteText(Photos + "/b.JPG", "broken");
  W<QLabel>(form, "plStatusBar")->clear();
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QCoreApplication::sendEvent(List(), &shift);
  WaitForPreview(form);
  EXPECT_TRUE(W<QLabel>(form, "plStatusBar")->text().isEmpty());
}

TEST_F(MainWindowTest, OnlyTheLeftButtonClicksTheList) {
  TFormMain &form = OpenOnPhotos();
  form.show();
  Select({0}, 0);
  const QPoint at = List()->visualRect(form.FileList().index(0)).center();
  QMouseEvent right(QEvent::MouseButtonRelease, at, List()->viewport()->mapToGlobal(at), Qt::RightButton,
                    Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(List()->viewport(), &right);
  WaitForPreview(form);
  EXPECT_TRUE(W<QLabel>(form, "plStatusBar")->text().isEmpty());
  QMouseEvent left(QEvent::MouseButtonRelease, at, List()->viewport()->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(List()->viewport(), &left);
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 320×240 Pixels"));
}

TEST_F(MainWindowTest, MissingStoredFolderLeavesTheOutputFieldEmpty) {
  TFormMain &form = Open("[ThumbDirectory]\r\nDirectory=/no/such/folder\r\n");
  // A stored folder that no longer exists counts as none, so both paths come back empty instead of
  // naming it.
  EXPECT_EQ(form.Settings().SourceDirectory, "");
  EXPECT_EQ(form.OutputFolder(), QString());
}

TEST_F(MainWindowTest, SelectAllSelectsEveryEntry) {
  TFormMain &form = OpenOnPhotos();
  form.btnSelAllClick();
  EXPECT_EQ(SelectedNames(), (QStringList{"a.jpeg", "b.JPG", "C.jpg"}));
}

TEST_F(MainWindowTest, MoveUpAndDown) {
  struct TCase {
    const char *Name;
    std::vector<int> Selected;
    int Current;
    int Delta;
    QStringList After;
  };
  // A move needs exactly one selected entry with a row free in that direction. With two or none
  // selected the list stays as it is, although the current row could move.
  const TCase cases[] = {
      {"down from the top", {0}, 0, +1, {"b.JPG", "a.jpeg", "C.jpg"}},
      {"up from the middle", {1}, 1, -1, {"b.JPG", "a.jpeg", "C.jpg"}},
      {"up at the top", {0}, 0, -1, {"a.jpeg", "b.JPG", "C.jpg"}},
      {"down at the bottom", {2}, 2, +1, {"a.jpeg", "b.JPG", "C.jpg"}},
      {"two selected", {0, 1}, 0, +1, {"a.jpeg", "b.JPG", "C.jpg"}},
      {"none selected", {}, 1, -1, {"a.jpeg", "b.JPG", "C.jpg"}},
  };
  TFormMain &form = OpenOnPhotos();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    form.SelectFolder(QDir::tempPath()); // refill the list in its sorted order
    form.SelectFolder(QString::fromStdString(Photos));
    Select(c.Selected, c.Current);
    // Read before the move, while c.Current still is the row of the entry to be moved.
    const QString moved = form.FileList().ShownName(c.Current);
    c.Delta < 0 ? form.btnUpClick() : form.btnDownClick();
    EXPECT_EQ(Names(), c.After);
    if (c.Selected.size() == 1) {
      // The moved entry stays the one selected, current entry.
      EXPECT_EQ(SelectedNames(), QStringList{moved});
      EXPECT_EQ(form.FileList().ShownName(form.FileSelection().currentIndex().row()), moved);
    }
  }
}

TEST_F(MainWindowTest, ViewOpensAViewerOnlyForOneSelectedCurrentEntry) {
  TFormMain &form = OpenOnPhotos();
  Select({0, 1}, 0);
  form.btnViewClick();
  Select({1}, 0);
  form.btnViewClick();
  EXPECT_TRUE(form.Viewers().isEmpty());

  Select({0}, 0);
  form.FileListBox1Click();
  WaitForPreview(form);
  form.btnViewClick();
  ASSERT_EQ(form.Viewers().size(), 1);
  TFormPreview *viewer = form.Viewers().front();
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("a.jpeg (320×240)"));
  EXPECT_EQ(viewer->size(), QSize(320, 240));
  form.btnViewClick();
  EXPECT_EQ(form.Viewers().size(), 2);
  // Successive viewers are staggered, never above the work area.
  for (int i = 0; i < 8; ++i)
    form.btnViewClick();
  const QRect work = form.screen()->availableGeometry();
  for (TFormPreview *v : form.Viewers())
    EXPECT_GE(v->pos().y(), work.top());
  form.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.Viewers().isEmpty());
}

TEST_F(MainWindowTest, EnablingRulesFollowTheSwitches) {
  // The settings start with some switches on and others off, so that the clicks below take the
  // fields both ways, from enabled to disabled and back.
  TFormMain &form =
      Open("[JPEG]\r\nQuality=1\r\n[USM]\r\nSet=0\r\n[Make]\r\nHTML=0\r\nTable=1\r\nImgTable=0\r\n");
  EXPECT_TRUE(W<TSpinEdit>(form, "seQuality")->isEnabled());
  EXPECT_FALSE(W<QRadioButton>(form, "rbSharp1")->isEnabled());
  EXPECT_FALSE(W<QRadioButton>(form, "rbSharp2")->isEnabled());
  EXPECT_FALSE(W<QRadioButton>(form, "rbHTML")->isEnabled());
  EXPECT_FALSE(W<QPushButton>(form, "btnHTML")->isEnabled());
  EXPECT_TRUE(W<TSpinEdit>(form, "seBorder")->isEnabled());
  EXPECT_FALSE(W<TSpinEdit>(form, "seImageBorder")->isEnabled());

  // click() and not setChecked(), because Qt sends the clicked signal for a click but not for a
  // state set by code.
  W<QCheckBox>(form, "cbQuality")->click();
  W<QCheckBox>(form, "cbSharp")->click();
  W<QCheckBox>(form, "cbHTML")->click();
  W<QCheckBox>(form, "cbTable")->click();
  W<QCheckBox>(form, "cbImageBorder")->click();
  EXPECT_FALSE(W<TSpinEdit>(form, "seQuality")->isEnabled());
  EXPECT_TRUE(W<QRadioButton>(form, "rbSharp1")->isEnabled());
  EXPECT_TRUE(W<QRadioButton>(form, "rbCDR")->isEnabled());
  EXPECT_TRUE(W<QRadioButton>(form, "rbLocal")->isEnabled());
  EXPECT_TRUE(W<QPushButton>(form, "btnHTML")->isEnabled());
  EXPECT_FALSE(W<TSpinEdit>(form, "seBorder")->isEnabled());
  EXPECT_TRUE(W<TSpinEdit>(form, "seImageBorder")->isEnabled());
}

TEST_F(MainWindowTest, ThumbnailSizeCheck) {
  struct TCase {
    bool Width;
    QString Typed;
    int Value;
    QString Message; // "" for none
  };
  // 250 is above the limit of 200 and 10 below that of 32, so both go to the nearer limit with a
  // warning. Letters give the minimum without a warning, and 120 lies within the range and is
  // kept.
  const TCase cases[] = {
      {true, "250", 200, "Width を 200 pixels 以内に設定し直して下さい。"},
      {false, "250", 200, "Height を 200 pixels 以内に設定し直して下さい。"},
      {true, "10", 32, "Width を 32 pixels 以上に設定し直して下さい。"},
      {false, "10", 32, "Height を 32 pixels 以上に設定し直して下さい。"},
      {true, "abc", 32, ""},
      {false, "120", 120, ""},
  };
  TFormMain &form = Open();
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    Boxes.Boxes.clear();
    TSpinEdit *field = c.Width ? W<TSpinEdit>(form, "seSizeX") : W<TSpinEdit>(form, "seSizeY");
    // The text is put into the inner line edit as if typed, so the field can hold a number out of
    // range, or none, until its exit handler looks at it.
    field->findChild<QLineEdit *>()->setText(c.Typed);
    // Called directly in place of the focus leaving the field; which focus changes count as an
    // exit is tested separately.
    c.Width ? form.seSizeXExit() : form.seSizeYExit();
    EXPECT_EQ(field->Value(), c.Value);
    if (c.Message.isEmpty()) {
      EXPECT_TRUE(Boxes.Boxes.empty());
    } else {
      ASSERT_EQ(Boxes.Boxes.size(), 1u);
      EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Warning);
      EXPECT_EQ(Boxes.Boxes[0].Text, c.Message);
      EXPECT_EQ(Boxes.Boxes[0].Buttons, std::vector<TMsgButton>{TMsgButton::Ok});
    }
  }
}

TEST_F(MainWindowTest, LeavingTheApplicationIsNoExitFromTheSizeField) {
  TFormMain &form = Open();
  TSpinEdit *field = W<TSpinEdit>(form, "seSizeX");
  bool exited = false;
  QObject::connect(field, &TSpinEdit::Exit, [&] { exited = true; });
  field->findChild<QLineEdit *>()->setText("250");
  // Focus lost because another window became active does not mean the user is done with the field.
  // A check at that point could bring up a warning while they work elsewhere.
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(field, &away);
  EXPECT_FALSE(exited);
  QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &tab);
  EXPECT_TRUE(exited);
}

TEST_F(MainWindowTest, LettersInColumnsAndRowsFallBack) {
  TFormMain &form = Open();
  W<TSpinEdit>(form, "seColumn")->findChild<QLineEdit *>()->setText("x");
  W<TSpinEdit>(form, "seRow")->findChild<QLineEdit *>()->setText("y");
  // Text that is no number does not stop the settings from being collected: columns fall back to 4
  // and rows to 5.
  TAlbumSettings s = form.CollectSettings();
  EXPECT_EQ(s.Columns, 4);
  EXPECT_EQ(s.Rows, 5);
}

TEST_F(MainWindowTest, MakeWithNothingSelectedAsksForFiles) {
  TFormMain &form = OpenOnPhotos();
  // Starts from another page, so that the return to the thumbnail page, where the files are
  // chosen, can be seen.
  W<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
  QCoreApplication::processEvents(); // the page lays itself out as it shows
  form.btnSaveClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Confirmation);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("ファイルを選択して下さい。"));
  EXPECT_EQ(W<QTabWidget>(form, "PageControl1")->currentWidget(), W<TThumbnailPage>(form, "tsThumbnail"));
  // The question comes before any writing: neither the thumbnail folder nor the page may exist.
  EXPECT_FALSE(std::filesystem::exists(Photos + "/thumbnail"));
  EXPECT_FALSE(std::filesystem::exists(Photos + "/thumbnail.htm"));
}

TEST_F(MainWindowTest, MakeWritesTheAlbumAndGivesTheControlsBack) {
  TFormMain &form = OpenOnPhotos();
  form.btnSelAllClick();
  form.btnSaveClick();
  // The one box names the file of the folder that is no picture.
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text,
            QStringLiteral("次のファイルは画像でも動画でもないため、アルバムに入れませんでした。\r"
                           "    notes.txt (画像でも動画でもありません)"));
  EXPECT_TRUE(std::filesystem::is_regular_file(Photos + "/thumbnail.htm"));
  for (const char *name : {"a.jpeg", "b.JPG", "C.jpg"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Photos + "/picture/" + name)) << name;
  }
  // The three thumbnails, and the record a later lorvane-make --update starts from.
  size_t thumbs = 0;
  for (auto &e : std::filesystem::directory_iterator(Photos + "/thumbnail"))
    if (e.path().filename() != UpdateStateFileName) ++thumbs;
  EXPECT_EQ(thumbs, 3u);
  EXPECT_TRUE(std::filesystem::is_regular_file(Photos + "/thumbnail/" + UpdateStateFileName));
  EXPECT_EQ(Boxes.Opened, std::vector<QString>{QString::fromStdString(Photos + "/thumbnail.htm")});
  for (QWidget *w : std::initializer_list<QWidget *>{
           W<TThumbnailPage>(form, "tsThumbnail"), W<THtmlBasicPage>(form, "tsHTML1"),
           W<THtmlColorPage>(form, "tsHTML2"), W<QPushButton>(form, "btnSave"),
           W<QPushButton>(form, "btnHelp"), W<QPushButton>(form, "btnAbout"),
           W<QPushButton>(form, "btnExit")})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(form.Running());
}

TEST_F(MainWindowTest, PositionRoundTrip) {
  TFormMain &form = Open("[Window]\r\nLeft=27\r\nTop=6\r\n");
  form.show();
  // The stored position is the frame's: the frame lands there, the client area inside it.
  EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(27, 6));
  // The left and top widths of the frame are enough here: a frame at 27, 6 puts the client area at
  // 27 + left, 6 + top.
  const QMargins frame(form.geometry().left() - form.frameGeometry().left(),
                       form.geometry().top() - form.frameGeometry().top(), 0, 0);
  EXPECT_EQ(form.geometry().topLeft(), QPoint(27 + frame.left(), 6 + frame.top()));
  EXPECT_GT(frame.top(), 0); // the platform gives windows a frame
  form.close();
  // Five starts and exits store exactly what was loaded.
  for (int i = 0; i < 5; ++i) {
    // If the client area's place were stored as the frame's, or the other way round, the window
    // would creep by the frame's width at every start; five rounds would add that up.
    Open().show();
    Form->close();
  }
  EXPECT_NE(FileBytes(IniPath).find("[Window]\r\nLeft=27\r\nTop=6\r\n"), std::string::npos)
      << FileBytes(IniPath);
}

TEST_F(MainWindowTest, TreeAndListWidthsRoundTrip) {
  struct TCase {
    const char *Name;
    std::string Ini;
    int Tree, List;
  };
  const TCase cases[] = {
      {"no settings file", "", 207, 165},
      {"the defaults stored", "[ViewSize]\r\nTree=207\r\nList=165\r\n", 207, 165},
      {"the splitter dragged", "[ViewSize]\r\nTree=150\r\nList=222\r\n", 150, 222},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(IniPath);
    TFormMain &form = Open(c.Ini);
    form.show();
    // The tree and the list are shown at the stored widths.
    EXPECT_EQ(W<QSplitter>(form, "Splitter1")->sizes(), (QList<int>{c.Tree, c.List}));
    EXPECT_EQ(W<QTreeView>(form, "ShellTreeView1")->width(), c.Tree);
    // Whichever view of the list is shown.
    QListView *list = W<QListView>(form, "FileListBox1");
    if (!list->isVisible()) list = W<QListView>(form, "FileThumbBox1");
    EXPECT_EQ(list->width(), c.List);
    form.close();
    EXPECT_NE(FileBytes(IniPath).find("[ViewSize]\r\nTree=" + std::to_string(c.Tree) +
                                      "\r\nList=" + std::to_string(c.List) + "\r\n"),
              std::string::npos)
        << FileBytes(IniPath);
  }
}

TEST_F(MainWindowTest, StoredFolderIsInViewInTheFirstFrame) {
  // Enough folders beside it that it lies far below the tree's first screen.
  for (int i = 0; i < 80; ++i)
    std::filesystem::create_directories(Temp.File("f" + std::to_string(100 + i)));
  // The folders run from f100 to f179, so seventy of them come before f170 in the tree.
  const std::string stored = Temp.File("f170") + "/photos";
  std::filesystem::create_directories(stored);
  WriteJpeg(stored + "/p.jpg", 64, 48);
  TFormMain &form = Open("[ThumbDirectory]\r\nDirectory=" + stored + "\r\n");
  form.show(); // no turn of the event loop from here on
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  EXPECT_EQ(form.SelectedFolder(), QString::fromStdString(stored));
  EXPECT_EQ(Names(), QStringList{"p.jpg"});
  // The current row must meet the viewport now. A scroll put off to the event loop would come too
  // late for this check.
  const QRect shown = tree->visualRect(tree->currentIndex());
  EXPECT_TRUE(shown.intersects(tree->viewport()->rect()))
      << shown.y() << " of " << tree->viewport()->height();
}

TEST_F(MainWindowTest, ExitWithoutTouchingTheTreeKeepsTheStoredNames) {
  // The stored folder is gone; the folder-name switches are on.
  TFormMain &form = Open("[ThumbDirectory]\r\nDirectory=/no/such/folder\r\n[HTMLTitle]\r\nTitle=Summer\r\n"
                         "[Index]\r\nName=page\r\n[Make]\r\nF2T=1\r\nF2N=1\r\nF2H=1\r\n");
  form.show();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  tree->setFocus();
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  // Sent by hand as well, so that the tree gets a focus event even when the window is not active.
  QCoreApplication::sendEvent(tree, &in);
  QCoreApplication::processEvents();
  EXPECT_TRUE(tree->currentIndex().isValid()); // the focus made a node current
  form.close();
  // Read back from the file and not from the form, so that what counts is what the next start
  // would load.
  const TAlbumSettings saved = LoadSettings(IniPath, TScreenMetrics{1280, 1024, 392, 492});
  EXPECT_EQ(saved.SourceDirectory, "");
  // With the folder-name switches on, a chosen folder would have replaced these names. A node that
  // became current through the focus alone is no such choice.
  EXPECT_EQ(saved.Title, "Summer");
  EXPECT_EQ(saved.IndexName, "page");
  EXPECT_EQ(FileBytes(IniPath).find("Directory=/"), std::string::npos);
}

TEST_F(MainWindowTest, SelectAllThenViewInAFolderOfOneFile) {
  const std::string one = Temp.File("one");
  std::filesystem::create_directories(one);
  WriteJpeg(one + "/only.jpg", 120, 90);
  TFormMain &form = Open();
  ASSERT_TRUE(form.SelectFolder(QString::fromStdString(one)));
  // Viewing needs one entry that is both selected and current. With a single file, selecting all
  // must give both, without a click on the list.
  form.btnSelAllClick();
  form.btnViewClick();
  ASSERT_EQ(form.Viewers().size(), 1);
  EXPECT_EQ(form.Viewers().front()->windowTitle(), QStringLiteral("only.jpg (120×90)"));
}

TEST_F(MainWindowTest, ProgressKeepsFullContrastWhileThePageIsDisabled) {
  TFormMain &form = Open();
  form.show();
  TThumbnailPage *t = W<TThumbnailPage>(form, "tsThumbnail");
  // Gives the bar and the line something to draw; two empty widgets could look alike whatever the
  // page's state.
  W<QProgressBar>(form, "pbList")->setValue(50);
  W<QLabel>(form, "plStatusBar")->setText(QStringLiteral("3 / 7"));
  for (QWidget *w :
       std::initializer_list<QWidget *>{W<QProgressBar>(form, "pbList"), W<QLabel>(form, "plStatusBar")}) {
    SCOPED_TRACE(w->objectName().toStdString());
    // Enabled anew for each widget, as the round before leaves the page disabled.
    t->setEnabled(true);
    const QImage enabled = w->grab().toImage();
    t->setEnabled(false); // as during a run
    // Compares the whole pictures, so a single greyed pixel is enough to fail.
    EXPECT_EQ(w->grab().toImage(), enabled);
  }
}

TEST_F(MainWindowTest, RelatedControlsSitSideBySide) {
  TFormMain &form = Open();
  form.show();
  QWidget *times = nullptr;
  // The sign between the two size fields is found by its text.
  for (QLabel *l : W<QGroupBox>(form, "gbThumbSize")->findChildren<QLabel *>())
    if (l->text() == QStringLiteral("×")) times = l;
  ASSERT_NE(times, nullptr);
  const std::pair<QWidget *, QWidget *> pairs[] = {
      {W<TSpinEdit>(form, "seSizeX"), times},
      {times, W<TSpinEdit>(form, "seSizeY")},
      {W<QCheckBox>(form, "cbQuality"), W<TSpinEdit>(form, "seQuality")},
      {W<QCheckBox>(form, "cbSharp"), W<QRadioButton>(form, "rbSharp1")}};
  for (auto [left, right] : pairs) {
    SCOPED_TRACE(left->objectName().toStdString() + " " + right->objectName().toStdString());
    // From the right edge of the left widget to the left edge of the right one. Both are mapped to
    // the window, since positions within different parents could not be compared.
    const int gap = right->mapTo(&form, QPoint(0, 0)).x() - left->mapTo(&form, QPoint(left->width(), 0)).x();
    EXPECT_LE(gap, 12);
  }
  // The output folder takes the width of its page, once the page is shown.
  W<QTabWidget>(form, "PageControl1")->setCurrentIndex(2);
  QCoreApplication::processEvents(); // the page lays itself out as it shows
  // At most 70 pixels of the page's width may go to margins and whatever stands beside the field.
  EXPECT_GE(W<QLineEdit>(form, "etHTMLDir")->width(), W<QWidget>(form, "tsHTML2")->width() - 70);
}

TEST_F(MainWindowTest, ReplaceQuestionIsNeverBehindTheCopyProgress) {
  struct TCase {
    const char *Name;
    qint64 Delay; // before the progress box shows
    bool BoxShown;
  };
  // The first delay is far longer than the test takes, so the box exists but stays hidden; the
  // second shows it with the first file.
  const TCase cases[] = {{"asked before the box shows", 1000000, false}, {"asked while it shows", 0, true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TFormMain &form = Open();
    form.show();
    TMainRunHost host(form);
    host.SetCopyProgressDelay(c.Delay);
    // DisableControls and EnableControls frame the copy as in a run: after the second the progress
    // box must be gone.
    host.DisableControls();
    host.CopyProgress(1, 3, "a.jpg");
    ASSERT_NE(host.CopyProgressBox(), nullptr);
    EXPECT_EQ(host.CopyProgressBox()->isVisible(), c.BoxShown);
    // The fake boxes are shared by both cases, so the first one's question must not be counted in
    // the second.
    Boxes.Boxes.clear();
    Boxes.Parents.clear();
    bool boxVisibleDuringQuestion = false;
    // Called while the question is up, the moment at which the state of the progress box matters.
    Boxes.OnShow = [&](const TMessageRequest &) {
      boxVisibleDuringQuestion = host.CopyProgressBox()->isVisible();
    };
    Boxes.BoxAnswers = {TMsgButton::YesToAll};
    EXPECT_EQ(host.AskReplace("/out/picture/a.jpg"), raYesToAll);
    // The function holds references to variables of this round and must not be called after it.
    Boxes.OnShow = nullptr;
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Buttons, (std::vector<TMsgButton>{TMsgButton::Yes, TMsgButton::YesToAll,
                                                               TMsgButton::No, TMsgButton::Cancel}));
    // A box that is shown owns the question, which so stays above it; a box not yet shown
    // stays hidden until the question is answered.
    EXPECT_EQ(boxVisibleDuringQuestion, c.BoxShown);
    EXPECT_EQ(Boxes.Parents[0],
              c.BoxShown ? static_cast<QWidget *>(host.CopyProgressBox()) : static_cast<QWidget *>(&form));
    // The copy goes on after the answer, which must leave the progress box usable for the next
    // file.
    host.CopyProgress(2, 3, "b.jpg");
    host.EnableControls();
    EXPECT_EQ(host.CopyProgressBox(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &form);
    form.close();
  }
}

void WriteBinary(const std::string &path, const std::vector<uint8_t> &bytes) {
  // Written by length, so zero bytes in the data do not end it. The cast is needed because the
  // stream takes char.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// The grey value of an image at the middle of one corner's block (a quarter of each side).
int CornerGrey(const QImage &image, bool right, bool bottom) {
  // In an image 320 wide a block is 80 wide: the middle of the left one is at x = 40, of the right
  // one at 320 - 80 + 40 = 280.
  const int w = image.width() / 4, h = image.height() / 4;
  const int x = right ? image.width() - w + w / 2 : w / 2;
  const int y = bottom ? image.height() - h + h / 2 : h / 2;
  // The marks are grey, so red stands for all three channels.
  return image.pixelColor(x, y).red();
}

// Black up top on the left, grey up top on the right, white below, as the picture is seen.
void ExpectUpright(const QImage &image) {
  // The limits leave room for losses from JPEG and scaling: black may reach 47, white may fall to
  // 209, and grey must lie within 32 of 128.
  EXPECT_LT(CornerGrey(image, false, false), 48);
  EXPECT_NEAR(CornerGrey(image, true, false), 128, 32);
  EXPECT_GT(CornerGrey(image, false, true), 208);
  EXPECT_GT(CornerGrey(image, true, true), 208);
}

// A portrait phone photo: stored 320 x 200, tagged to be turned a quarter clockwise.
TEST_F(MainWindowTest, PortraitPhotoIsUprightInPreviewStatusAndViewer) {
  WriteBinary(
      Photos + "/e.jpg",
      test::WithApp1(
          EncodeJpeg(test::CornerMarks(320, 200, test::TCorner::BottomLeft, test::TCorner::TopLeft), 95),
          test::ExifBlock(6)));
  TFormMain &form = OpenOnPhotos();
  ASSERT_EQ(Names().back(), QStringLiteral("e.jpg"));
  Select({3}, 3);
  form.FileListBox1Click();
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 200×320 Pixels"));
  const QPixmap preview = W<QLabel>(form, "ImageView")->pixmap();
  EXPECT_EQ(preview.size(), QSize(93, 150));
  ExpectUpright(preview.toImage());
  EXPECT_EQ(form.ImageFull().Width, 200);
  EXPECT_EQ(form.ImageFull().Height, 320);

  form.btnViewClick();
  ASSERT_EQ(form.Viewers().size(), 1);
  TFormPreview *viewer = form.Viewers().front();
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("e.jpg (200×320)"));
  WaitForPicture(*viewer);
  const QPixmap full = viewer->Image->pixmap();
  EXPECT_EQ(full.size(), QSize(200, 320));
  ExpectUpright(full.toImage());
  form.close();
}

// A name in CP932 bytes (写真.jpg) shows as its characters and still opens its file.
TEST_F(MainWindowTest, NameThatIsNotUtf8ShowsReadablyAndOpensItsFile) {
  const std::string name = "\x8E\xCA\x90\x5E.jpg";
  WriteBinary(Photos + "/" + name,
              EncodeJpeg(test::CornerMarks(240, 180, test::TCorner::TopLeft, test::TCorner::TopRight), 90));
  TFormMain &form = OpenOnPhotos();
  ASSERT_EQ(Names().back(), QStringLiteral("写真.jpg"));
  Select({3}, 3);
  form.FileListBox1Click();
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 240×180 Pixels"));
  EXPECT_FALSE(form.ImageFull().Empty());
  EXPECT_EQ(form.ListEntries().back().FileName, name);
  form.btnViewClick();
  ASSERT_EQ(form.Viewers().size(), 1);
  EXPECT_EQ(form.Viewers().front()->windowTitle(), QStringLiteral("写真.jpg (240×180)"));
  form.close();
}

// Stop (or Escape) during Make ends the run as SIGINT does: the earlier album byte for byte,
// and a box that says so.
TEST_F(MainWindowTest, StopDuringMakeLeavesTheEarlierAlbum) {
  TFormMain &form = OpenOnPhotos();
  form.btnSelAllClick();
  form.btnSaveClick();
  std::map<std::string, std::string> before;
  for (const auto &e : std::filesystem::recursive_directory_iterator(Photos))
    if (e.is_regular_file()) before[e.path().string()] = FileBytes(e.path().string());
  Boxes.Boxes.clear();
  W<QSpinBox>(form, "seSizeX")->setValue(120); // every thumbnail would be made again
  bool stopShown = false;
  QTimer::singleShot(0, &form, [&] {
    stopShown = !W<QPushButton>(form, "btnStop")->isHidden() && W<QPushButton>(form, "btnSave")->isHidden();
    W<QPushButton>(form, "btnStop")->click();
  });
  form.btnSaveClick();
  EXPECT_TRUE(stopShown) << "Stop stands where Make was while the run goes";
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("作成を中止しました。以前のアルバムはそのままです。"));
  std::map<std::string, std::string> after;
  for (const auto &e : std::filesystem::recursive_directory_iterator(Photos))
    if (e.is_regular_file()) after[e.path().string()] = FileBytes(e.path().string());
  EXPECT_TRUE(before == after);
  EXPECT_TRUE(W<QPushButton>(form, "btnStop")->isHidden());
  EXPECT_TRUE(W<QPushButton>(form, "btnSave")->isEnabled());
  EXPECT_FALSE(StopRequested());
}

TEST_F(MainWindowTest, MakeListsTheImagesLeftOutInOneBox) {
  WriteText(Photos + "/e.jpg", "not a JPEG");
  std::filesystem::create_directories(Photos + "/thumbnail/C.jpg/in the way"); // cannot be saved
  TFormMain &form = OpenOnPhotos();
  form.btnSelAllClick();
  form.btnSaveClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Warning);
  EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Lorvane"));
  EXPECT_EQ(Boxes.Boxes[0].Text,
            QStringLiteral("次の画像は読み込めませんでした。\r    e.jpg (画像ではありません)\r\r"
                           "次の画像のサムネイルは保存できませんでした。\r    C.jpg\r\r"
                           "次のファイルは画像でも動画でもないため、アルバムに入れませんでした。\r"
                           "    notes.txt (画像でも動画でもありません)"));
  // No cell for the thumbnail that is not there.
  const std::string page = FileBytes(Photos + "/thumbnail.htm");
  EXPECT_NE(page.find("thumbnail/a.jpeg"), std::string::npos);
  EXPECT_EQ(page.find("thumbnail/C.jpg"), std::string::npos);
}

TEST_F(MainWindowTest, MakeWithAnEmptyChosenOutputFolderIsRefused) {
  // Checked=1 asks for a chosen output folder, and no folder is given with it.
  TFormMain &form = OpenOnPhotos("[Output]\r\nChecked=1\r\n");
  form.btnSelAllClick();
  form.btnSaveClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("出力フォルダが選択されていません."));
  // An empty output folder put before "/thumbnail" would name a folder at the root of the file
  // system.
  EXPECT_FALSE(std::filesystem::exists("/thumbnail"));
  EXPECT_FALSE(std::filesystem::exists(Photos + "/thumbnail"));
  EXPECT_TRUE(W<QPushButton>(form, "btnSave")->isEnabled());
}

} // namespace
} // namespace lorvane

namespace lorvane {
namespace {

// Keys on the folder tree as a person presses them, each followed by a turn of the loop.
class FolderTreeKeysTest : public MainWindowTest {
protected:
  void Press(QTreeView *tree, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &release);
    // Lets work that the tree puts off be done before the selected folder is checked or the next
    // key comes.
    QCoreApplication::processEvents();
  }
};

TEST_F(FolderTreeKeysTest, RightDownRightDownFromADeepStoredFolderNeverJumps) {
  // Away from the system's temporary folder, whose entries other tests running at the same
  // time add and remove: rows the tree inserts above the current one scroll it away.
  const std::string deep =
      (std::filesystem::current_path() / ("deep-" + std::to_string(::getpid()))).string();
  struct TRemove {
    std::string Path;
    ~TRemove() {
      std::error_code ignored;
      std::filesystem::remove_all(Path, ignored);
    }
  } removeDeep{deep};
  const std::string l5 = deep + "/l1/l2/l3/l4/l5";
  std::filesystem::create_directories(l5 + "/l6");
  std::filesystem::create_directories(l5 + "/l7");
  TFormMain &form = Open("[ThumbDirectory]\r\nDirectory=" + l5 + "\r\n");
  form.show();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  tree->setFocus();
  QCoreApplication::processEvents();
  struct TStep {
    Qt::Key Key;
    std::string Folder;
  };
  const TStep steps[] = {{Qt::Key_Right, l5},        {Qt::Key_Down, l5 + "/l6"}, {Qt::Key_Right, l5 + "/l6"},
                         {Qt::Key_Down, l5 + "/l7"}, {Qt::Key_Up, l5 + "/l6"},   {Qt::Key_Left, l5},
                         {Qt::Key_Left, l5}};
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.Folder + " after key " + std::to_string(step.Key));
    Press(tree, step.Key);
    EXPECT_EQ(form.SelectedFolder().toStdString(), step.Folder);
    // The current node is the selected one, highlighted and in view.
    const QModelIndex current = tree->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_TRUE(tree->selectionModel()->isSelected(current));
    EXPECT_TRUE(tree->visualRect(current).intersects(tree->viewport()->rect()));
  }
  form.close();
  EXPECT_NE(FileBytes(IniPath).find("Directory=" + l5 + "\r\n"), std::string::npos);
}

} // namespace
} // namespace lorvane

namespace lorvane {
namespace {

using WindowPlaceTest = MainWindowTest;

// The frame, title bar included, lies on the screen's room for windows.
void ExpectOnScreen(const QWidget &form) {
  const QRect work = form.screen()->availableGeometry();
  const QRect frame = form.frameGeometry();
  // The whole frame must fit: a title bar beyond the edge could not be taken hold of to bring the
  // window back.
  EXPECT_TRUE(work.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                    << "x" << frame.height() << " in " << work.width() << "x"
                                    << work.height();
}

TEST_F(WindowPlaceTest, StoredPlaceAndSizeOffTheScreenAreBroughtOntoIt) {
  struct TCase {
    const char *Name;
    std::string Window;
  };
  // The first three are off by their place alone. The last begins at the corner, so moving it
  // would not help and it has to be made smaller.
  const TCase cases[] = {
      {"right of the screen", "Left=5000\r\nTop=100\r\n"},
      {"above the screen", "Left=20\r\nTop=-300\r\n"},
      {"left of and below the screen", "Left=-900\r\nTop=3000\r\n"},
      {"larger than the screen", "Left=0\r\nTop=0\r\nWidth=4000\r\nHeight=3000\r\n"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(IniPath);
    TFormMain &form = Open("[Window]\r\n" + c.Window);
    form.show();
    ExpectOnScreen(form);
    form.close();
  }
}

TEST_F(WindowPlaceTest, GrownWindowGivesTheRoomToTheTreeAndTheListAndKeepsItsSize) {
  TFormMain &form = Open("[Window]\r\nLeft=0\r\nTop=0\r\n");
  form.show();
  const QSize before = form.size();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  QListView *list = W<QListView>(form, "FileListBox1");
  const QSize treeBefore = tree->size(), listBefore = list->size();
  form.resize(before + QSize(200, 40));
  // The layout passes a new size on to the tree and the list in the event loop.
  QCoreApplication::processEvents();
  // The tree and the list share the extra 200 pixels of width, so for each the test asks for
  // growth alone; the 40 pixels of height go to the tree in full.
  EXPECT_GT(tree->width(), treeBefore.width());
  EXPECT_GT(list->width(), listBefore.width());
  EXPECT_EQ(tree->height(), treeBefore.height() + 40);
  const QSize grown = form.size();
  form.close();
  EXPECT_NE(FileBytes(IniPath).find("Width=" + std::to_string(grown.width()) +
                                    "\r\nHeight=" + std::to_string(grown.height()) + "\r\n"),
            std::string::npos)
      << FileBytes(IniPath);
  TFormMain &again = Open();
  again.show();
  EXPECT_EQ(again.size(), grown);
}

TEST_F(WindowPlaceTest, DeepFolderNameIsScrolledIntoViewSideways) {
  std::string deep = Temp.File("a-rather-long-folder-name-one");
  // Each level adds its indentation and a long name, so the last folder begins far to the right of
  // the narrow tree.
  for (const char *part : {"/second-level-with-a-long-name", "/third-level-with-a-long-name",
                           "/fourth-level-with-a-long-name", "/the-folder-itself-with-its-long-name"})
    deep += part;
  std::filesystem::create_directories(deep);
  TFormMain &form = Open("[Window]\r\nLeft=0\r\nTop=0\r\n[ThumbDirectory]\r\nDirectory=" + deep + "\r\n");
  form.show();
  QCoreApplication::processEvents();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  const QRect row = tree->visualRect(tree->currentIndex());
  // The name starts inside the viewport: the tree scrolled sideways to it.
  EXPECT_GE(row.left(), 0);
  // Starting in the left half leaves at least half the viewport for the name.
  EXPECT_LT(row.left(), tree->viewport()->width() / 2);
  EXPECT_GT(tree->horizontalScrollBar()->value(), 0);
}

TEST_F(WindowPlaceTest, NameBesideALongerSiblingShowsFromItsStart) {
  // A sibling far wider than the tree widens the column; centring the folder on that
  // width would scroll past the start of its own, shorter name.
  std::string deep = Temp.File("a-rather-long-folder-name-one/second-level-with-a-long-name");
  std::filesystem::create_directories(deep + "/short");
  // The sibling, 120 characters wide, lies in the same folder and so in the same column.
  std::filesystem::create_directories(deep + "/" + std::string(120, 'w'));
  TFormMain &form =
      Open("[Window]\r\nLeft=0\r\nTop=0\r\n[ThumbDirectory]\r\nDirectory=" + deep + "/short\r\n");
  form.show();
  QCoreApplication::processEvents();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  const QRect row = tree->visualRect(tree->currentIndex());
  EXPECT_GE(row.left(), 0);
  // Adds icon and text to the row's left edge: the short name must be in view to its end, not just
  // from its start.
  EXPECT_LE(row.left() + tree->iconSize().width() + tree->fontMetrics().horizontalAdvance("short"),
            tree->viewport()->width());
}

TEST_F(WindowPlaceTest, ClickedFolderKeepsTheStartOfItsNameInView) {
  // A stored folder deep down, and beside it a folder opened to show a child with a long name.
  std::string deep = Temp.File("l1");
  // Twelve nested levels push the names to the right by indentation alone.
  for (int level = 2; level <= 12; ++level)
    deep += "/l" + std::to_string(level);
  const std::string child = deep + "/sibling/a-child-folder-whose-name-is-rather-long";
  std::filesystem::create_directories(deep + "/stored");
  std::filesystem::create_directories(child);
  TFormMain &form =
      Open("[Window]\r\nLeft=0\r\nTop=0\r\n[ThumbDirectory]\r\nDirectory=" + deep + "/stored\r\n");
  form.show();
  QCoreApplication::processEvents();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  auto *model = static_cast<TFolderTreeModel *>(tree->model());
  // A node has a place in the view once the branch it lies in is open, so the sibling is opened
  // before its child is scrolled to.
  tree->expand(model->IndexOf(QString::fromStdString(deep + "/sibling")));
  QCoreApplication::processEvents();
  const QModelIndex target = model->IndexOf(QString::fromStdString(child));
  tree->scrollTo(target);
  const QRect before = tree->visualRect(target);
  // The click goes 8 pixels into the row. Were that point out of view, the events would hit
  // another row or none, and the test would say nothing about scrolling.
  ASSERT_TRUE(tree->viewport()->rect().contains(before.topLeft() + QPoint(8, 2)));
  const QPoint at = before.topLeft() + QPoint(8, before.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tree->viewport(), &release);
  QCoreApplication::processEvents();
  ASSERT_EQ(form.SelectedFolder().toStdString(), child);
  // What the tree does a moment after a click (once it is sure no double click follows):
  // it scrolls to the clicked node.
  tree->scrollTo(tree->currentIndex());
  const QRect row = tree->visualRect(tree->currentIndex());
  EXPECT_GE(row.left(), 0);
  // The icon must end in the left half, which leaves the other half for the start of the name.
  EXPECT_LT(row.left() + tree->iconSize().width(), tree->viewport()->width() / 2);
  EXPECT_GT(tree->horizontalScrollBar()->value(), 0);
}

TEST_F(WindowPlaceTest, FirstStartOpensAtThePicturesFolder) {
  const std::string home = Temp.File("home");
  std::filesystem::create_directories(home + "/Bilder/2024");
  std::filesystem::create_directories(home + "/.config");
  // Names a pictures folder that is not called Pictures, so the test passes if the user's file is
  // read and not if a usual name is guessed.
  WriteText(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
  TFormMain &form = Open();
  // The folder is looked up while the window is being built, so the environment can be put back at
  // once, before a failing check could leave it changed for later tests.
  qputenv("HOME", oldHome);
  // qgetenv gives a null array for a variable that is not set; it has to be unset again, as an
  // empty value is not the same.
  oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
  EXPECT_EQ(form.SelectedFolder(), QString::fromStdString(home + "/Bilder"));
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  EXPECT_TRUE(tree->isExpanded(tree->currentIndex()));
}

TEST_F(MainWindowTest, DroppedFolderOpensAndDroppedPhotosAreSelected) {
  TFormMain &form = Open();
  ASSERT_TRUE(form.OpenDropped({QString::fromStdString(Photos)}));
  EXPECT_EQ(form.SelectedFolder(), QString::fromStdString(Photos));
  EXPECT_TRUE(SelectedNames().isEmpty());

  const std::string other = Temp.File("other");
  std::filesystem::create_directories(other);
  WriteJpeg(other + "/x.jpg", 64, 48);
  WriteJpeg(other + "/y.jpg", 64, 48);
  WriteJpeg(other + "/z.jpg", 80, 60);
  // Dropped as a desktop drops them: file addresses in a drag's data.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other + "/z.jpg")),
                QUrl::fromLocalFile(QString::fromStdString(other + "/x.jpg"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  WaitForPreview(form);
  EXPECT_EQ(form.SelectedFolder(), QString::fromStdString(other));
  EXPECT_EQ(SelectedNames(), (QStringList{"x.jpg", "z.jpg"}));
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 80×60 Pixels")); // the first dropped

  QMimeData text;
  text.setText("not a file");
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  refused.setAccepted(false);
  QCoreApplication::sendEvent(&form, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MainWindowTest, SecondStartsRequestUnminimisesTheWindow) {
  TFormMain &form = Open();
  form.showMinimized();
  ASSERT_TRUE(form.isMinimized());
  // Raising alone would not do, since a minimised window stays out of sight until its state is
  // changed.
  form.ComeForward();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindowTest, FolderMadeOnDiskAppearsInAnOpenBranch) {
  TFormMain &form = OpenOnPhotos();
  QTreeView *tree = W<QTreeView>(form, "ShellTreeView1");
  const QModelIndex photos = tree->currentIndex();
  // Open branches are the ones watched on disk: expanding adds the folder to the watched ones, and
  // collapsing it at the end must take it out again.
  tree->expand(photos);
  QCoreApplication::processEvents();
  auto *model = qobject_cast<TFolderTreeModel *>(tree->model());
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->WatchedFolders().contains(QString::fromStdString(Photos)));
  // The fixture's folder d.jpg counts, so this is 1, and 2 once the new folder is there. The
  // photos are files and do not count.
  const int before = model->rowCount(photos);
  std::filesystem::create_directories(Photos + "/new");
  // Called directly, so the test does not depend on when the system reports the change.
  model->FolderChangedOnDisk(QString::fromStdString(Photos)); // as the watch reports it
  ASSERT_EQ(model->rowCount(photos), before + 1);
  EXPECT_EQ(form.SelectedFolder(), QString::fromStdString(Photos)); // the place is kept
  std::filesystem::remove(Photos + "/new");
  model->FolderChangedOnDisk(QString::fromStdString(Photos));
  EXPECT_EQ(model->rowCount(photos), before);
  tree->collapse(photos);
  EXPECT_FALSE(model->WatchedFolders().contains(QString::fromStdString(Photos)));
}

TEST_F(MainWindowTest, OnlyFoldersThatHoldFoldersOfferToOpen) {
  const std::string root = Temp.File("tree");
  std::filesystem::create_directories(root + "/empty");
  std::filesystem::create_directories(root + "/files only");
  WriteText(root + "/files only/a.jpg", "x");
  // A hidden folder is not listed, so it must not earn its parent an arrow that opens to nothing.
  std::filesystem::create_directories(root + "/hidden only/.cache");
  std::filesystem::create_directories(root + "/with folders/inner");
  TFormMain &form = Open();
  auto *model = qobject_cast<TFolderTreeModel *>(W<QTreeView>(form, "ShellTreeView1")->model());
  ASSERT_NE(model, nullptr);
  struct TCase {
    const char *Folder;
    bool Arrow;
  };
  for (const TCase &c : {TCase{"empty", false}, TCase{"files only", false}, TCase{"hidden only", false},
                         TCase{"with folders", true}}) {
    SCOPED_TRACE(c.Folder);
    const QModelIndex index = model->IndexOf(QString::fromStdString(root + "/" + c.Folder));
    ASSERT_TRUE(index.isValid());
    // Asked before rowCount, so that the arrow has to be right for a folder that has not been
    // listed yet.
    EXPECT_EQ(model->hasChildren(index), c.Arrow);
    EXPECT_EQ(model->hasChildren(index), model->rowCount(index) > 0); // the same once listed
  }
  // A folder made in one not yet opened shows its arrow once its parent is listed again.
  std::filesystem::create_directories(root + "/later");
  model->FolderChangedOnDisk(QString::fromStdString(root));
  const QModelIndex later = model->IndexOf(QString::fromStdString(root + "/later"));
  EXPECT_FALSE(model->hasChildren(later));
  std::filesystem::create_directories(root + "/later/inner");
  // The report is for the parent, since a folder that has not been opened is not watched itself.
  model->FolderChangedOnDisk(QString::fromStdString(root));
  EXPECT_TRUE(model->hasChildren(later));
}

TEST_F(MainWindowTest, MakeWithAPageNameLeadingOutOfTheOutputFolderIsRefused) {
  // The photo folder lies directly in the temporary folder, so "../victim" with the page's
  // extension leads from there to this file.
  WriteText(Temp.File("victim.htm"), "the user's");
  TFormMain &form = OpenOnPhotos("[Index]\r\nName=../victim\r\n");
  form.btnSelAllClick();
  form.btnSaveClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Boxes.Boxes[0].Text.toStdString(), NameLeavesOutputFolderText("../victim") + ".");
  // The refusal comes before any writing: the file keeps its text, and not even a thumbnail folder
  // is made.
  EXPECT_EQ(FileBytes(Temp.File("victim.htm")), "the user's");
  EXPECT_FALSE(std::filesystem::exists(Photos + "/thumbnail"));
  // A refused run must give the controls back, so the user can change the name and try again.
  EXPECT_TRUE(W<QPushButton>(form, "btnSave")->isEnabled());
}

// The list of five: a.jpeg, b.JPG, C.jpg, e.jpg, f.jpg, in the window on screen, shown as
// the list of names or (Thumbnails) as the grid of thumbnails.
class FileListOrderTest : public MainWindowTest {
protected:
  TFormMain &OpenFive() {
    WriteJpeg(Photos + "/e.jpg", 40, 30);
    WriteJpeg(Photos + "/f.jpg", 40, 30);
    TFormMain &form = OpenOnPhotos();
    form.show();
    W<QAbstractButton>(form, Thumbnails ? "btnThumbView" : "btnListView")->click();
    QCoreApplication::processEvents();
    return form;
  }
  // The view the test works in.
  QListView *View() { return W<QListView>(*Form, Thumbnails ? "FileThumbBox1" : "FileListBox1"); }
  bool Thumbnails = false;
  // A drop of the selected entries at this point of the list's viewport, as a drag ends.
  void DropAt(QPoint at) {
    QListView *list = View();
    std::unique_ptr<QMimeData> data(list->model()->mimeData(Form->FileSelection().selectedIndexes()));
    QWidget *viewport = list->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents();
  }
  // Row's upper or lower half (left or right in the grid); -1: below the last entry.
  QPoint Point(int row, bool upper) {
    QListView *list = View();
    if (row < 0) {
      const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
      return QPoint(last.center().x(), last.bottom() + 6);
    }
    // The half before the cell's middle: above it in the list; in the grid, left of it and
    // above it, whether the grid has one column or more.
    const QRect r = list->visualRect(list->model()->index(row, 0));
    if (Thumbnails) return upper ? r.topLeft() + QPoint(2, 2) : r.bottomRight() - QPoint(2, 2);
    return QPoint(r.center().x(), upper ? r.top() + 2 : r.bottom() - 2);
  }
  QString Counts() { return W<QLabel>(*Form, "plCounts")->text(); }
  // Until the dates of a sort by date are read and the list put in order.
  void WaitForSort(TFormMain &form) {
    if (!form.SortingByDate()) return;
    QEventLoop loop;
    QObject::connect(&form, &TFormMain::ListSorted, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a failure, should the dates never come
    loop.exec();
  }
  // The file's modification time, in seconds since 1970.
  static void SetFileTime(const std::string &path, int64_t seconds) {
    const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }
  bool InView(int row) {
    const QRect r = View()->visualRect(Form->FileList().index(row));
    return View()->viewport()->rect().contains(r);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(View(), &press);
    QCoreApplication::processEvents();
  }
};

struct TDragCase {
  const char *Name;
  std::vector<int> Selected;
  int Row; // the entry the drop is on; -1: below the last
  bool Upper;
  QStringList After;
};

void PrintTo(const TDragCase &c, std::ostream *os) { *os << c.Name; }

// Each case in the list of names and in the grid of thumbnails.
class DragReorderTest : public FileListOrderTest,
                        public testing::WithParamInterface<std::tuple<TDragCase, bool>> {
protected:
  void SetUp() override {
    FileListOrderTest::SetUp();
    Thumbnails = std::get<1>(GetParam());
  }
};

std::string ViewName(bool thumbnails) { return thumbnails ? "Thumbnails" : "List"; }

TEST_P(DragReorderTest, DroppedEntriesGoWhereTheLineShowsAndStaySelected) {
  const TDragCase &c = std::get<0>(GetParam());
  TFormMain &form = OpenFive();
  Select(c.Selected, c.Selected.front());
  const QString current = form.FileList().ShownName(c.Selected.front());
  QStringList dragged;
  for (int r : c.Selected)
    dragged << form.FileList().ShownName(r);
  std::sort(dragged.begin(), dragged.end(),
            [&](const QString &a, const QString &b) { return Names().indexOf(a) < Names().indexOf(b); });
  DropAt(Point(c.Row, c.Upper));
  EXPECT_EQ(Names(), c.After);
  EXPECT_EQ(SelectedNames(), dragged);
  // The current entry goes with them, and Ctrl+Z puts the list back.
  EXPECT_EQ(form.FileList().ShownName(form.FileSelection().currentIndex().row()), current);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragReorderTest,
    testing::Combine(
        testing::Values(
            TDragCase{"OneDown", {0}, 2, false, {"b.JPG", "C.jpg", "a.jpeg", "e.jpg", "f.jpg"}},
            TDragCase{"OneUp", {3}, 1, true, {"a.jpeg", "e.jpg", "b.JPG", "C.jpg", "f.jpg"}},
            TDragCase{"OneToTheTop", {4}, 0, true, {"f.jpg", "a.jpeg", "b.JPG", "C.jpg", "e.jpg"}},
            TDragCase{"OneToTheEnd", {1}, -1, false, {"a.jpeg", "C.jpg", "e.jpg", "f.jpg", "b.JPG"}},
            TDragCase{"OneOntoItsUpperHalf", {2}, 2, true, {"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg"}},
            TDragCase{"OneOntoItsLowerHalf", {2}, 2, false, {"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg"}},
            TDragCase{"SeveralApartDown", {0, 2}, 3, false, {"b.JPG", "e.jpg", "a.jpeg", "C.jpg", "f.jpg"}},
            TDragCase{"SeveralApartUp", {4, 1}, 0, true, {"b.JPG", "f.jpg", "a.jpeg", "C.jpg", "e.jpg"}},
            TDragCase{"SeveralToTheEnd", {0, 1}, -1, false, {"C.jpg", "e.jpg", "f.jpg", "a.jpeg", "b.JPG"}},
            TDragCase{
                "SeveralOntoOneOfThem", {1, 2, 3}, 2, true, {"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg"}}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<TDragCase, bool>> &info) {
      return std::string(std::get<0>(info.param).Name) + "_" + ViewName(std::get<1>(info.param));
    });

TEST_F(FileListOrderTest, FilesDraggedInFromOutsideAreNoReorder) {
  OpenFive();
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(Photos + "/a.jpeg"))});
  QDragMoveEvent move(Point(0, true), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View()->viewport(), &move);
  EXPECT_FALSE(move.isAccepted());
}

struct TEndsCase {
  const char *Name;
  std::vector<int> Selected;
  int Current;
  // 'T' Move to top, 'B' Move to bottom; as a button, or with a key ("AltHome").
  char Where;
  bool ByKey;
  QStringList After;
  const char *CurrentAfter;
};

void PrintTo(const TEndsCase &c, std::ostream *os) { *os << c.Name; }

class MoveToTheEndsTest : public FileListOrderTest,
                          public testing::WithParamInterface<std::tuple<TEndsCase, bool>> {
protected:
  void SetUp() override {
    FileListOrderTest::SetUp();
    Thumbnails = std::get<1>(GetParam());
  }
};

TEST_P(MoveToTheEndsTest, SelectedEntriesGoToTheEndAndUndoPutsThemBack) {
  const TEndsCase &c = std::get<0>(GetParam());
  TFormMain &form = OpenFive();
  Select(c.Selected, c.Current);
  const QStringList before = Names(), selected = SelectedNames();
  QCoreApplication::processEvents(); // the selection is a step of its own
  if (c.ByKey)
    Key(c.Where == 'T' ? Qt::Key_Home : Qt::Key_End, Qt::AltModifier);
  else
    W<QPushButton>(form, c.Where == 'T' ? "btnTop" : "btnBottom")->click();
  EXPECT_EQ(Names(), c.After);
  EXPECT_EQ(SelectedNames(), selected);
  EXPECT_EQ(form.FileList().ShownName(form.FileSelection().currentIndex().row()), QString(c.CurrentAfter));
  if (Names() == before) return; // nothing moved, nothing to undo
  QCoreApplication::processEvents();
  form.ListUndoClick();
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(SelectedNames(), selected);
  EXPECT_EQ(form.FileSelection().currentIndex().row(), c.Current);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveToTheEndsTest,
    testing::Combine(
        testing::Values(TEndsCase{"OneToTheTopByButton",
                                  {3},
                                  3,
                                  'T',
                                  false,
                                  {"e.jpg", "a.jpeg", "b.JPG", "C.jpg", "f.jpg"},
                                  "e.jpg"},
                        TEndsCase{"OneToTheBottomByKey",
                                  {1},
                                  1,
                                  'B',
                                  true,
                                  {"a.jpeg", "C.jpg", "e.jpg", "f.jpg", "b.JPG"},
                                  "b.JPG"},
                        TEndsCase{"SeveralToTheTopByKey",
                                  {2, 4},
                                  4,
                                  'T',
                                  true,
                                  {"C.jpg", "f.jpg", "a.jpeg", "b.JPG", "e.jpg"},
                                  "f.jpg"},
                        TEndsCase{"SeveralToTheBottomByButton",
                                  {0, 3},
                                  0,
                                  'B',
                                  false,
                                  {"b.JPG", "C.jpg", "f.jpg", "a.jpeg", "e.jpg"},
                                  "a.jpeg"},
                        // The current entry outside the selection: the first moved one becomes current.
                        TEndsCase{"CurrentNotSelected",
                                  {3, 4},
                                  0,
                                  'T',
                                  false,
                                  {"e.jpg", "f.jpg", "a.jpeg", "b.JPG", "C.jpg"},
                                  "e.jpg"},
                        TEndsCase{"AlreadyAtTheTop",
                                  {0},
                                  0,
                                  'T',
                                  false,
                                  {"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg"},
                                  "a.jpeg"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<TEndsCase, bool>> &info) {
      return std::string(std::get<0>(info.param).Name) + "_" + ViewName(std::get<1>(info.param));
    });

TEST_F(FileListOrderTest, AltArrowsMoveOneStepAndUndoGoesBackStepByStep) {
  TFormMain &form = OpenFive();
  Select({1}, 1);
  QCoreApplication::processEvents();
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "C.jpg", "e.jpg", "b.JPG", "f.jpg"}));
  EXPECT_EQ(form.FileSelection().currentIndex().row(), 3);
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "C.jpg", "b.JPG", "e.jpg", "f.jpg"}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "C.jpg", "e.jpg", "b.JPG", "f.jpg"}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg"}));
  EXPECT_EQ(SelectedNames(), QStringList{"b.JPG"});
  // Then the selection before: none.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(SelectedNames().isEmpty());
}

TEST_F(FileListOrderTest, UndoPutsBackTheSelectionBeforeSelectAll) {
  TFormMain &form = OpenFive();
  Select({2}, 2);
  QCoreApplication::processEvents();
  form.btnSelAllClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(SelectedNames().size(), 5);
  form.ListUndoClick();
  EXPECT_EQ(SelectedNames(), QStringList{"C.jpg"});
  // A new folder forgets what there was to undo.
  form.SelectFolder(QDir::tempPath());
  form.SelectFolder(QString::fromStdString(Photos));
  Select({0}, 0);
  form.ListUndoClick();
  EXPECT_TRUE(SelectedNames().isEmpty());
  form.ListUndoClick();
  EXPECT_TRUE(SelectedNames().isEmpty());
}

class MovedIntoViewTest : public FileListOrderTest, public testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    FileListOrderTest::SetUp();
    Thumbnails = GetParam();
  }
};

TEST_P(MovedIntoViewTest, MovedEntryIsScrolledIntoView) {
  TFormMain &form = OpenFive();
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i)
    names.push_back("img" + std::to_string(1000 + i) + ".jpg");
  form.FileList().SetFiles(names);
  QCoreApplication::processEvents();
  ASSERT_FALSE(InView(199)) << "the list must be too short for all of them";
  Select({150}, 150);
  View()->scrollTo(form.FileList().index(150));
  QCoreApplication::processEvents();
  form.btnTopClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(InView(0));
  form.btnBottomClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(InView(199));
  // One step down from the last row in view.
  Select({10}, 10);
  View()->scrollToTop();
  QCoreApplication::processEvents();
  int lastInView = 0;
  while (InView(lastInView + 1))
    ++lastInView;
  Select({lastInView}, lastInView);
  form.btnDownClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(InView(lastInView + 1));
}

INSTANTIATE_TEST_SUITE_P(Views, MovedIntoViewTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return ViewName(info.param); });

TEST_F(FileListOrderTest, CountsSayItemsSelectedAndVideosBesideThePreviewsLine) {
  TFormMain &form = OpenFive();
  EXPECT_EQ(Counts(), QStringLiteral("5 項目"));
  Select({1}, 1);
  form.FileListBox1Click();
  WaitForPreview(form);
  EXPECT_EQ(Counts(), QStringLiteral("5 項目、1 個選択"));
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 400×300 Pixels"));
  form.FileList().SetFiles({"a.jpg", "b.mp4", "c.MOV", "d.jpg"});
  EXPECT_EQ(Counts(), QStringLiteral("4 項目"));
  Select({1, 2, 3}, 1);
  EXPECT_EQ(Counts(), QStringLiteral("4 項目、3 個選択（動画 2）"));
}

// The moment each was taken: the date at its offset, the file's time without a date, the
// same moment by name.
TEST_F(FileListOrderTest, SortByDateTakenThenByName) {
  const auto dated = [&](const char *name, const char *date, const char *offset) {
    TBitmap24 bitmap(16, 12);
    WriteBinary(Photos + "/" + name,
                test::WithApp1(EncodeJpeg(bitmap, 90), test::ExifBlock(1, false, date, offset)));
  };
  dated("e.jpg", "2024:05:02 10:00:00", "+00:00");
  dated("f.jpg", "2023:12:31 23:59:59", "+00:00");
  dated("g.jpg", "2024:05:02 18:30:00", "+09:00"); // 09:30 in UTC, before e
  SetFileTime(Photos + "/C.jpg", 1704067200);      // 2024-01-01 00:00 in UTC, no date
  SetFileTime(Photos + "/a.jpeg", 1767225600);     // 2026-01-01 both, no date
  SetFileTime(Photos + "/b.JPG", 1767225600);
  TFormMain &form = OpenOnPhotos();
  Select({2}, 2); // C.jpg
  form.findChild<QAction *>("acSortByDate")->trigger();
  WaitForSort(form);
  EXPECT_EQ(Names(), (QStringList{"f.jpg", "C.jpg", "g.jpg", "e.jpg", "a.jpeg", "b.JPG"}));
  EXPECT_EQ(SelectedNames(), QStringList{"C.jpg"});
  EXPECT_EQ(form.FileSelection().currentIndex().row(), 1);
  form.findChild<QAction *>("acSortByName")->trigger();
  EXPECT_EQ(Names(), (QStringList{"a.jpeg", "b.JPG", "C.jpg", "e.jpg", "f.jpg", "g.jpg"}));
  EXPECT_EQ(SelectedNames(), QStringList{"C.jpg"});
  QCoreApplication::processEvents();
  form.ListUndoClick();
  EXPECT_EQ(Names(), (QStringList{"f.jpg", "C.jpg", "g.jpg", "e.jpg", "a.jpeg", "b.JPG"}));
}

// [Make] Order=date: a folder's list comes in the order its photos were taken, as a list
// just filled (the first entry current, nothing to undo); without it, by name as ever.
TEST_F(FileListOrderTest, AFolderShownFirstTakesTheSettingsOrder) {
  TBitmap24 bitmap(16, 12);
  WriteBinary(
      Photos + "/IMG_0001.jpg",
      test::WithApp1(EncodeJpeg(bitmap, 90), test::ExifBlock(1, false, "2024:05:01 10:02:00", "+00:00")));
  WriteBinary(
      Photos + "/IMG_9999.jpg",
      test::WithApp1(EncodeJpeg(bitmap, 90), test::ExifBlock(1, false, "2024:05:01 10:01:00", "+00:00")));
  for (const char *name : {"a.jpeg", "b.JPG", "C.jpg"})
    SetFileTime(Photos + "/" + name, 1767225600); // 2026, no date
  {
    TFormMain &form = OpenOnPhotos();
    EXPECT_FALSE(form.SortingByDate());
    EXPECT_EQ(Names(), (QStringList{"a.jpeg", "b.JPG", "C.jpg", "IMG_0001.jpg", "IMG_9999.jpg"}));
    Form.reset();
  }
  TFormMain &form = OpenOnPhotos("[Make]\r\nOrder=date\r\n");
  WaitForSort(form);
  EXPECT_EQ(Names(), (QStringList{"IMG_9999.jpg", "IMG_0001.jpg", "a.jpeg", "b.JPG", "C.jpg"}));
  EXPECT_EQ(form.FileSelection().currentIndex().row(), 0);
  EXPECT_TRUE(SelectedNames().isEmpty());
  QCoreApplication::processEvents();
  form.ListUndoClick();
  EXPECT_EQ(Names(), (QStringList{"IMG_9999.jpg", "IMG_0001.jpg", "a.jpeg", "b.JPG", "C.jpg"}));
  // The run follows the list as it stands.
  EXPECT_EQ(form.ListEntries().front().FileName, "IMG_9999.jpg");
}

// The file list's grid of thumbnails beside its list of names.
class ThumbnailViewTest : public FileListOrderTest {
protected:
  QListView *Grid() { return W<QListView>(*Form, "FileThumbBox1"); }
  TThumbnailCache &Cache() { return static_cast<TFileGridBox *>(Grid())->Cache(); }
  bool ShowsThumbnails() { return Grid()->isVisible() && !List()->isVisible(); }
  // Until the cache has said the file's thumbnail is made (or that there is none); false
  // should it never say.
  bool AwaitThumbnail(const std::string &fileName) {
    const auto done = [&] {
      const TThumbnailCache::TState state = Cache().State(fileName);
      return state == TThumbnailCache::tsReady || state == TThumbnailCache::tsFailed;
    };
    if (done()) return true;
    QEventLoop loop;
    QObject::connect(&Cache(), &TThumbnailCache::Ready, &loop, [&] {
      if (done()) loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a failure, should it never come
    loop.exec();
    return done();
  }
  // The grid as drawn now, and where a row's picture is in it.
  QImage Drawn() { return Grid()->viewport()->grab().toImage(); }
  QPoint PictureCentre(int row) {
    const QRect cell = Grid()->visualRect(Form->FileList().index(row));
    const int side = std::min(cell.width() - 8, TFileGridBox::PictureSide);
    return QPoint(cell.center().x(), cell.top() + 4 + side / 2);
  }
};

// A new settings file opens on the thumbnails, a file from before on the names; the
// choice is kept from one start to the next.
TEST_F(ThumbnailViewTest, NewSettingsFileShowsThumbnailsAndAnOldOneTheNames) {
  struct TCase {
    const char *Name;
    const char *Before; // nullptr: no settings file
    bool Thumbnails;
  };
  const TCase cases[] = {{"no settings file", nullptr, true},
                         {"a file from before", "[HTMLSet]\r\nSet=1\r\n", false}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(IniPath);
    TFormMain &form = c.Before ? Open(c.Before) : Open();
    form.show();
    EXPECT_EQ(ShowsThumbnails(), c.Thumbnails);
    EXPECT_EQ(W<QAbstractButton>(form, "btnThumbView")->isChecked(), c.Thumbnails);
    EXPECT_EQ(W<QAbstractButton>(form, "btnListView")->isChecked(), !c.Thumbnails);
    form.close();
    Open().show();
    EXPECT_EQ(ShowsThumbnails(), c.Thumbnails) << "as it was left";
    // One click away, and kept.
    W<QAbstractButton>(*Form, c.Thumbnails ? "btnListView" : "btnThumbView")->click();
    EXPECT_EQ(ShowsThumbnails(), !c.Thumbnails);
    Form->close();
    Open().show();
    EXPECT_EQ(ShowsThumbnails(), !c.Thumbnails);
  }
}

// The grid draws its cells at once and asks for the thumbnails: each shows once its worker
// has made it, a damaged file a placeholder.
TEST_F(ThumbnailViewTest, ThumbnailArrivesWithoutTheWindowWaitingAndADamagedOneIsAPlaceholder) {
  QImage red(320, 240, QImage::Format_RGB888);
  red.fill(QColor(230, 20, 20));
  ASSERT_TRUE(red.save(QString::fromStdString(Photos + "/a.jpeg"), "JPEG", 95));
  WriteText(Photos + "/broken.jpg", "\xFF\xD8\xFF\xE0 not the rest of a photo");
  TFormMain &form = OpenOnPhotos();
  form.show();
  // Drawn, and asked for: the window has not waited for the decode.
  const QColor placeholder = Drawn().pixelColor(PictureCentre(0));
  EXPECT_EQ(Cache().State("a.jpeg"), TThumbnailCache::tsWaiting);
  EXPECT_FALSE(placeholder.red() > 200 && placeholder.green() < 60) << "a placeholder until it is made";
  ASSERT_TRUE(AwaitThumbnail("a.jpeg"));
  ASSERT_EQ(Cache().State("a.jpeg"), TThumbnailCache::tsReady);
  QCoreApplication::processEvents(); // the repaint it asked for
  const QColor shown = Drawn().pixelColor(PictureCentre(0));
  EXPECT_GT(shown.red(), 200);
  EXPECT_LT(shown.green(), 60);
  // Asked for once its cell comes into view.
  const int broken = form.FileList().RowOf("broken.jpg");
  ASSERT_GE(broken, 0);
  Grid()->scrollTo(form.FileList().index(broken));
  Drawn();
  ASSERT_TRUE(AwaitThumbnail("broken.jpg"));
  EXPECT_EQ(Cache().State("broken.jpg"), TThumbnailCache::tsFailed);
  QCoreApplication::processEvents();
  // The placeholder's square, where a picture would be.
  const QRect cell = Grid()->visualRect(form.FileList().index(broken));
  EXPECT_EQ(Drawn().pixelColor(cell.center().x(), cell.top() + 4 + 3),
            Grid()->palette().color(QPalette::AlternateBase));
}

// One selection, one current entry, one order: the toggle changes only how they are shown.
TEST_F(ThumbnailViewTest, SelectionCurrentPreviewAndOrderAreSharedAcrossTheToggle) {
  TFormMain &form = OpenFive();
  Select({1, 3}, 3);
  form.FileListBox1Click();
  WaitForPreview(form);
  const QString status = W<QLabel>(form, "plStatusBar")->text();
  ASSERT_FALSE(status.isEmpty());
  W<QAbstractButton>(form, "btnThumbView")->click();
  QCoreApplication::processEvents(); // laid out, as before any click of the user's
  EXPECT_TRUE(ShowsThumbnails());
  EXPECT_EQ(Grid()->selectionModel(), &form.FileSelection());
  EXPECT_EQ(Grid()->currentIndex().row(), 3);
  EXPECT_EQ(SelectedNames(), (QStringList{"b.JPG", "e.jpg"}));
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), status);
  EXPECT_EQ(Counts(), QStringLiteral("5 項目、2 個選択"));
  // A click in the grid is the list's click: one entry selected, current and previewed.
  Grid()->scrollTo(form.FileList().index(0));
  const QPoint at = Grid()->visualRect(form.FileList().index(0)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, Grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Grid()->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Grid()->viewport(), &release);
  EXPECT_EQ(SelectedNames(), QStringList{"a.jpeg"});
  WaitForPreview(form);
  EXPECT_EQ(W<QLabel>(form, "plStatusBar")->text(), QStringLiteral(" 320×240 Pixels"));
  // Moved in the grid, seen in the list.
  Thumbnails = true;
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Names(), (QStringList{"b.JPG", "a.jpeg", "C.jpg", "e.jpg", "f.jpg"}));
  W<QAbstractButton>(form, "btnListView")->click();
  EXPECT_FALSE(ShowsThumbnails());
  EXPECT_EQ(List()->currentIndex().row(), 1);
  EXPECT_EQ(SelectedNames(), QStringList{"a.jpeg"});
  // Select All in the list is all in the grid.
  form.btnSelAllClick();
  EXPECT_EQ(Grid()->selectionModel()->selectedRows().size(), 5);
}

// While entries are dragged over the grid, its marker stands where they will go: in the gap
// before a cell, and above one where the grid is one column wide.
TEST_F(ThumbnailViewTest, DropMarkerShowsWhereTheEntriesGo) {
  Thumbnails = true;
  OpenFive();
  Form->resize(Form->size() + QSize(500, 0));
  QCoreApplication::processEvents();
  ASSERT_EQ(Grid()->visualRect(Form->FileList().index(0)).top(),
            Grid()->visualRect(Form->FileList().index(2)).top())
      << "the grid must have room for three cells a row";
  Select({0}, 0);
  std::unique_ptr<QMimeData> data(Grid()->model()->mimeData(Form->FileSelection().selectedIndexes()));
  auto *grid = static_cast<TFileGridBox *>(Grid());
  const QPoint at = Point(1, false);
  QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &move);
  EXPECT_EQ(grid->DropMarkerRow(), 2);
  const QRect before = grid->visualRect(Form->FileList().index(2));
  EXPECT_EQ(Drawn().pixelColor(before.left(), before.center().y()), grid->palette().color(QPalette::Text));
  QDragLeaveEvent leave;
  QApplication::sendEvent(grid->viewport(), &leave);
  EXPECT_EQ(grid->DropMarkerRow(), -1);
  EXPECT_NE(Drawn().pixelColor(before.left(), before.center().y()), grid->palette().color(QPalette::Text));
  // One column: the line lies across the top of the cell.
  Form->resize(Form->size() - QSize(500, 0));
  W<QSplitter>(*Form, "Splitter1")->setSizes({400, 110});
  QCoreApplication::processEvents();
  const QRect second = grid->visualRect(Form->FileList().index(1));
  ASSERT_EQ(second.left(), grid->visualRect(Form->FileList().index(0)).left());
  QDragEnterEvent again(Point(0, false), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &again);
  QDragMoveEvent down(Point(0, false), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &down);
  EXPECT_EQ(grid->DropMarkerRow(), 1);
  EXPECT_EQ(Drawn().pixelColor(second.center().x(), second.top()), grid->palette().color(QPalette::Text));
}

} // namespace
} // namespace lorvane
