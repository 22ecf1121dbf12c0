// The window in English (LORVANE_LANG=en): a few captions, a warning, the run's closing notice,
// and an album that is the same byte for byte as one made in Japanese.
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>

#include "AboutHelp.h"
#include "ExecutablePath.h"
#include "FileListBox.h"
#include "HtmlBasicPage.h"
#include "HtmlColorPage.h"
#include "ImageFolderScan.h"
#include "Main.h"
#include "PageStyleBox.h"
#include "SetHTMLP.h"
#include "SpinEdit.h"
#include "TestSupport.h"
#include "ThumbnailPage.h"
#include "Translation.h"
#include "UpdateState.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;
using test::Child;
using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

template <class T> T *W(const QWidget &form, const char *name) { return Child<T>(form, name); }

void WriteJpeg(const std::string &path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, 128));
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPEG", 90)) << path;
}

// Every file under a folder, by its path relative to the folder, with its bytes. The run's
// record for --update is left out: it holds inodes and times, which differ from run to run.
std::map<std::string, std::string> TreeBytes(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != UpdateStateFileName)
      files[fs::relative(entry.path(), folder).string()] = FileBytes(entry.path().string());
  return files;
}

class EnglishTest : public testing::Test {
protected:
  void SetUp() override {
    Photos = Temp.File("旅行");
    fs::create_directories(Photos);
    WriteJpeg(Photos + "/a.jpg", 400, 300);
    WriteJpeg(Photos + "/b.jpg", 300, 400);
    WriteJpeg(Photos + "/small.jpg", 100, 80); // not larger than the box: skipped
  }
  void TearDown() override { InstallTranslation(lgEnglish); }

  TFormMain &OpenOnPhotos() {
    Form = std::make_unique<TFormMain>(IniPath);
    EXPECT_TRUE(Form->SelectFolder(QString::fromStdString(Photos)));
    return *Form;
  }

  TFakeMessages Boxes;
  TTempFolder Temp;
  std::string IniPath = Temp.File("lorvane.ini");
  std::string Photos;
  std::unique_ptr<TFormMain> Form;
};

TEST_F(EnglishTest, Captions) {
  TFormMain &form = OpenOnPhotos();
  TAlbumSettings settings;
  TSetHTML options(&form, IniPath, settings, false, "旅行");
  struct TCase {
    const char *Name;
    std::function<QString()> Caption;
    QString Expected;
  };
  const TCase cases[] = {
      {"Make button", [&] { return W<QPushButton>(form, "btnSave")->text(); }, "&Make"},
      {"thumbnail tab", [&] { return W<QTabWidget>(form, "PageControl1")->tabText(0); }, "  Thumbnails  "},
      {"HTML tab", [&] { return W<QTabWidget>(form, "PageControl1")->tabText(1); }, " HTML Settings "},
      {"colour tab", [&] { return W<QTabWidget>(form, "PageControl1")->tabText(2); }, " Colours and Output "},
      {"select all", [&] { return W<QPushButton>(form, "btnSelAll")->text(); }, "Select All"},
      {"output group", [&] { return W<QGroupBox>(form, "gbOutput")->title(); }, "Output Folder"},
      {"option dialog", [&] { return options.windowTitle(); }, "Options - HTML File"},
      {"page style", [&] { return options.gbStyle->title(); }, "Page style"},
      {"gallery page", [&] { return options.rbGalleryPage->text(); }, "Gallery page"},
      {"box button", [] { return ButtonText(TMsgButton::YesToAll); }, "Yes to &All"},
      {"help button", [&] { return W<QPushButton>(form, "btnHelp")->text(); }, "&Help"},
      {"about button", [&] { return W<QPushButton>(form, "btnAbout")->text(); }, "&About"},
      {"exit button", [&] { return W<QPushButton>(form, "btnExit")->text(); }, "E&xit"},
      {"sample button", [&] { return W<QPushButton>(form, "btnSample")->text(); }, "Vie&w"},
      {"sample's last line", [&] { return W<QLabel>(form, "lbSample4")->text(); }, "Author Information"},
      {"open page", [&] { return W<QPushButton>(form, "btnOpenPage")->text(); }, "Open &page"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(c.Caption(), c.Expected) << c.Name;
}

// The translation keeps the place of the list of formats.
TEST_F(EnglishTest, AboutListsTheFormats) {
  EXPECT_EQ(AboutText(), "Lorvane 1.40\nMakes thumbnails and an HTML album of images in these formats:\n" +
                             QString::fromStdString(ImageFormatList()) +
                             "\nTo learn how to use it, open the help with the Help button.\n\n"
                             "Free software under the GNU General Public License (GPL), version 3 or later.");
}

// A screen reader speaks the window's language too.
TEST_F(EnglishTest, AccessibleNames) {
  TFormMain &form = OpenOnPhotos();
  auto said = [&form](const char *name, QAccessible::Text kind) {
    return QAccessible::queryAccessibleInterface(W<QWidget>(form, name))->text(kind);
  };
  EXPECT_EQ(said("btnUp", QAccessible::Name), "Move up");
  EXPECT_EQ(said("btnDown", QAccessible::Description), "Moves the selected file down by one");
  EXPECT_EQ(said("seSizeY", QAccessible::Name), "Thumbnail height");
  EXPECT_EQ(said("btnChDir", QAccessible::Name), "Choose the output folder");
}

TEST_F(EnglishTest, SizeWarning) {
  TFormMain &form = OpenOnPhotos();
  W<TSpinEdit>(form, "seSizeX")->findChild<QLineEdit *>()->setText("250");
  form.seSizeXExit();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Warning");
  EXPECT_EQ(Boxes.Boxes[0].Text, "Please set the width to 200 pixels or less.");
  EXPECT_EQ(ButtonText(Boxes.Boxes[0].Buttons.at(0)), "OK");
}

TEST_F(EnglishTest, ClosingNotice) {
  TFormMain &form = OpenOnPhotos();
  form.btnSelAllClick();
  form.btnSaveClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Lorvane");
  EXPECT_EQ(Boxes.Boxes[0].Kind, TMsgKind::Warning);
  // The photos on the page were copied: the notice does not say otherwise, and it names the
  // photo left out with its size.
  EXPECT_EQ(Boxes.Boxes[0].Text,
            "Please note\r\r"
            "1. Images smaller than the thumbnail size could not be made into thumbnails.\r"
            "2. The HTML page could not be laid out.\r\r"
            "Please check the image sizes and try again.\r\r"
            "These images are not larger than the thumbnail size and were left out:\r"
            "    small.jpg (100\u00D780)");
  // Two of the three photos are on the page.
  const QString done = W<TThumbnailPage>(form, "tsThumbnail")->StatusText();
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^Album made: 2 photos in [0-9]+\\.[0-9] s — page thumbnail\\.htm$"))
          .match(done)
          .hasMatch())
      << done.toStdString();
}

TEST_F(EnglishTest, HelpIsTheEnglishDocument) {
  OpenHelp();
  ASSERT_EQ(Boxes.Opened.size(), 1u);
  EXPECT_EQ(Boxes.Opened[0], HelpDocumentPathFor(QString::fromStdString(ExecutablePath()), lgEnglish));
  EXPECT_TRUE(Boxes.Opened[0].endsWith("/ui_english_tests.en.html"));
}

// The page, autorun.inf, the thumbnails and the settings file are the same in both languages.
TEST_F(EnglishTest, AlbumBytesDoNotDependOnTheLanguage) {
  std::map<std::string, std::string> album[2];
  std::string settingsFile[2];
  const TLanguage languages[2] = {lgJapanese, lgEnglish};
  fs::remove(Photos + "/small.jpg"); // a skipped image would leave autorun.inf out
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(LanguageCode(languages[i]));
    ASSERT_TRUE(InstallTranslation(languages[i]));
    // A stored place, so that the default place (centred by the window's size) plays no part.
    std::ofstream(IniPath, std::ios::binary) << "[Window]\r\nLeft=10\r\nTop=20\r\n";
    TFormMain &form = OpenOnPhotos();
    W<QRadioButton>(form, "rbCDR")->setChecked(true); // writes autorun.inf too
    W<QLineEdit>(form, "etTitle")->setText("旅行 2024");
    W<QLineEdit>(form, "etComment")->setText("コメント");
    W<QLineEdit>(form, "etMaintainerName")->setText("作者");
    for (QCheckBox *cb : {W<QCheckBox>(form, "cbName"), W<QCheckBox>(form, "cbFileSize"),
                          W<QCheckBox>(form, "cbPictureSize")})
      cb->setChecked(true);
    form.btnSelAllClick();
    form.btnSaveClick();
    form.close();
    Form.reset();
    album[i] = TreeBytes(Photos);
    // The window's place is the window system's to give: the offscreen platform may add its
    // frame to a move or not. Its size follows the length of the texts it shows.
    settingsFile[i] =
        std::regex_replace(FileBytes(IniPath), std::regex("(Left|Top|Width|Height)=-?[0-9]+"), "$1=");
    // The next run starts from the photos alone.
    for (const auto &entry : fs::directory_iterator(Photos))
      if (entry.is_directory() || entry.path().extension() != ".jpg") fs::remove_all(entry.path());
  }
  EXPECT_EQ(TreeBytes(Photos).size(), 2u);
  ASSERT_TRUE(album[0].count("thumbnail.htm"));
  ASSERT_TRUE(album[0].count("autorun.inf"));
  ASSERT_TRUE(album[0].count("thumbnail/a.jpg"));
  EXPECT_EQ(album[0], album[1]);
  EXPECT_NE(settingsFile[0], "<missing>");
  EXPECT_EQ(settingsFile[0], settingsFile[1]);
}

} // namespace
} // namespace lorvane
