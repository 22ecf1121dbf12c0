// The HTML-file options dialog.
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

#include "IniFile.h"
#include "SetHTMLP.h"
#include "SpinEdit.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

// Opens the dialog on the fixture's settings and ini path, works its controls, and checks what OK,
// Cancel or a refusal leaves behind. Values go two ways at OK: into Settings, and, for the keys
// kept in [Make], at once into the file. The checks on the names come before the write, so a
// refused OK leaves the file alone. Boxes go to the fake messages, which record them and give
// queued answers; an answer must be queued before the click that asks. The derived fixtures at the
// later tables reuse all this with a parameter.
const QString kCopyWarning = QStringLiteral("このチェックを外す場合，ユーザーが出力フォルダに元画像用フォルダ\r"
                                            "を作成し，元画像をコピーする必要があります。");

class SetHTMLTest : public ::testing::Test {
protected:
  // Takes Settings and IniPath as they stand at the call, so a test prepares both first. A second
  // call after OK shows what survives reopening. The dialog is shown without its own event loop,
  // so the test keeps control and reads result() afterwards.
  std::unique_ptr<TSetHTML> Open(bool local = false, std::string folderBaseName = "Kyoto") {
    auto dialog = std::make_unique<TSetHTML>(nullptr, IniPath, Settings, local, std::move(folderBaseName));
    dialog->show();
    return dialog;
  }
  // Reads the file afresh on each call, so it sees what is really on disk. nullopt means the key
  // is absent, which is not the same as an empty value.
  std::optional<std::string> Key(const char* key) const { return TIniFile(IniPath).ReadRaw("Make", key); }

  TFakeMessages Messages;
  TTempFolder Folder;
  // Built from Folder, which therefore has to be declared before it.
  std::string IniPath = Folder.File("lorvane.ini");
  TAlbumSettings Settings;
};

TEST_F(SetHTMLTest, OpensWithTheHeldValues) {
  Settings.IndexName = "index";
  Settings.IndexExt = "html";
  Settings.ThumbFolderName = "small";
  Settings.OriginalFolderName = "big";
  Settings.CopyOriginals = false;
  Settings.OpenBrowser = false;
  Settings.LinkNewWindow = true;
  // The image name is put only in the file, not in Settings, so the field below shows that the
  // dialog reads it from there.
  TIniFile(IniPath).WriteString("Make", "BkImgName", "bg.gif");
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), "オプション - HTMLファイル");
  EXPECT_EQ(d->etHTMLName->text(), "index");
  EXPECT_EQ(d->etHTMLExt->text(), "html");
  EXPECT_EQ(d->etThumbnailName->text(), "small");
  EXPECT_EQ(d->etOriginalName->text(), "big");
  EXPECT_FALSE(d->cbCopy->isChecked());
  EXPECT_FALSE(d->cbBrowse->isChecked());
  EXPECT_TRUE(d->cbTarget->isChecked());
  EXPECT_FALSE(d->cbBkImage->isChecked());
  // The table background depends on the page background, which is off here.
  EXPECT_FALSE(d->cbBkTable->isEnabled());
  EXPECT_EQ(d->etBkImage->text(), "bg.gif");
  EXPECT_TRUE(Messages.Boxes.empty()); // no copy warning while filling
}

// With the switch on, the held name "stale" gives way to the folder's name as the dialog opens;
// the extension is not touched.
TEST_F(SetHTMLTest, FolderNameSwitchFillsTheNameFromTheFolder) {
  Settings.FolderToHTMLName = true;
  Settings.IndexName = "stale";
  Settings.IndexExt = "html";
  auto d = Open(false, "Kyoto");
  EXPECT_TRUE(d->cbFolder2Name->isChecked());
  EXPECT_EQ(d->etHTMLName->text(), "Kyoto");
  EXPECT_EQ(d->etHTMLExt->text(), "html");
}

TEST_F(SetHTMLTest, NameSwitchRules) {
  auto d = Open(false, "Kyoto");
  d->etHTMLName->setText("typed");
  d->etHTMLExt->setText("html");
  d->cbFolder2Name->click();
  EXPECT_EQ(d->etHTMLName->text(), "Kyoto");
  // Switching off does not bring "typed" back: the name returns to its default, and so does the
  // extension, which switching on had left alone.
  d->cbFolder2Name->click();
  EXPECT_EQ(d->etHTMLName->text(), "thumbnail");
  EXPECT_EQ(d->etHTMLExt->text(), "htm");

  d->cbThumbnailName->click();
  EXPECT_EQ(d->etThumbnailName->text(), "Kyoto");
  d->cbThumbnailName->click();
  EXPECT_EQ(d->etThumbnailName->text(), "thumbnail");
  d->cbOriginalName->click();
  // The underscore keeps the two folders apart: with both switches on, "Kyoto" holds the
  // thumbnails and "_Kyoto" the copies, which the check for equal names lets through.
  EXPECT_EQ(d->etOriginalName->text(), "_Kyoto");
  d->cbOriginalName->click();
  EXPECT_EQ(d->etOriginalName->text(), "picture");
}

TEST_F(SetHTMLTest, LocalTargetDisablesTheCopyControls) {
  auto d = Open(true);
  EXPECT_FALSE(d->cbCopy->isEnabled());
  EXPECT_FALSE(d->lblOriginal->isEnabled());
  EXPECT_FALSE(d->etOriginalName->isEnabled());
  EXPECT_FALSE(d->cbOriginalName->isEnabled());
  // Still checked on OK.
  d->etOriginalName->setText("thumbnail");
  // The text clashes with the thumbnail folder's default name. Being disabled does not exempt a
  // field from the checks.
  d->btnOK->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_TRUE(Messages.Boxes[0].Text.startsWith("サムネイル出力フォルダと"));
}

TEST_F(SetHTMLTest, RefusalsComeInTheirOrderAndKeepTheDialogOpen) {
  auto d = Open();
  d->etHTMLName->setText("");
  d->etHTMLExt->setText("");
  d->etThumbnailName->setText("");
  d->etOriginalName->setText("");
  // The check on the image name applies only while the page background is on, so it is ticked here
  // to put that fault in the queue.
  d->cbBkImage->click();
  d->etBkImage->setText("");

  // Each step mends the fault just reported; every later fault is still there.
  const std::function<void()> mend[] = {
      [&] { d->etHTMLName->setText("album"); },
      [&] { d->etHTMLExt->setText("HTM"); },
      [&] { d->etThumbnailName->setText("same"); },
      [&] { d->etOriginalName->setText("same"); },
      [&] { d->etOriginalName->setText("other"); },
      [&] { d->etBkImage->setText("bg.gif"); },
      [&] { d->etHTMLExt->setText("html"); },
  };
  // Runs in step with mend: entry i is the refusal expected before mend[i] is applied, so both
  // lists must keep the same length and order.
  const QString expected[] = {
      QStringLiteral("HTMLファイル名を指定して下さい。 "),
      QStringLiteral("拡張子を htm か html で指定して下さい。 "),
      QStringLiteral("サムネイル保存フォルダ名を指定して下さい。"),
      QStringLiteral("元画像保存フォルダ名を指定して下さい。"),
      QStringLiteral("サムネイル出力フォルダと元画像コピーフォルダを　\r同じ名前にする事はできません。"),
      QStringLiteral("背景イメージが指定されていません。"),
      QStringLiteral("ファイルの拡張子が間違っています。 htm か html で 付け直して下さい。"),
  };
  // An OK stops at the first fault and shows a single box. The extension is met twice: an empty
  // one is refused in the second pass and mended to "HTM", which passes that check and is refused
  // only in the last pass, after the folder names and the image.
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    Messages.Boxes.clear();
    d->btnOK->click();
    ASSERT_EQ(Messages.Boxes.size(), 1u);
    EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(Messages.Boxes[0].Caption, "警告");
    EXPECT_EQ(Messages.Boxes[0].Buttons, std::vector<TMsgButton>{TMsgButton::Ok});
    EXPECT_EQ(Messages.Boxes[0].Text, expected[i]);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(FileBytes(IniPath), "<missing>");
    mend[i]();
  }
  // The seventh mend has removed the last fault, so this OK goes through without a box.
  Messages.Boxes.clear();
  d->btnOK->click();
  EXPECT_TRUE(Messages.Boxes.empty());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Settings.IndexExt, "html");
}

TEST_F(SetHTMLTest, UpperCaseExtensionRefusedWithTheNameAlreadyHandedOver) {
  auto d = Open();
  d->etHTMLName->setText("album");
  d->etHTMLExt->setText("HTM");
  d->btnOK->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Text, "ファイルの拡張子が間違っています。 htm か html で 付け直して下さい。");
  d->btnCancel->click();
  // This check comes after the page name has been handed over, so Cancel no longer takes "album"
  // back. The extension keeps its old "htm", and the file has not been written.
  EXPECT_EQ(Settings.IndexName, "album");
  EXPECT_EQ(Settings.IndexExt, "htm");
  EXPECT_EQ(FileBytes(IniPath), "<missing>");
}

TEST_F(SetHTMLTest, NamesOfSpacesOnlyPass) {
  auto d = Open();
  d->etHTMLName->setText(" ");
  d->etThumbnailName->setText(" ");
  // Two spaces against one in the thumbnail field: equal names would be refused. The text is not
  // trimmed, so a space counts as a name and the two lengths count as different.
  d->etOriginalName->setText("  ");
  d->btnOK->click();
  EXPECT_TRUE(Messages.Boxes.empty());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Settings.IndexName, " ");
  EXPECT_EQ(Settings.ThumbFolderName, " ");
  EXPECT_EQ(Settings.OriginalFolderName, "  ");
}

// The two folder names are compared with case, so "thumbnail" and "Thumbnail" do not clash.
TEST_F(SetHTMLTest, FolderNamesDifferingInCaseAreAccepted) {
  auto d = Open();
  d->etThumbnailName->setText("thumbnail");
  d->etOriginalName->setText("Thumbnail");
  d->btnOK->click();
  EXPECT_TRUE(Messages.Boxes.empty());
  EXPECT_EQ(Settings.OriginalFolderName, "Thumbnail");
}

TEST_F(SetHTMLTest, DriveRootFolderEmptiesTheNameAndOkStopsAtTheFirstCheck) {
  // A drive's root has no folder name, which the dialog gets as an empty base name. The switch
  // copies it as it is, with no fallback to the default.
  auto d = Open(false, "");
  d->cbFolder2Name->click();
  EXPECT_EQ(d->etHTMLName->text(), "");
  d->btnOK->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Text, "HTMLファイル名を指定して下さい。 ");
}

TEST_F(SetHTMLTest, OkHandsOverAndWritesTheNineKeys) {
  // Written beforehand to show that OK changes single keys and does not rewrite the section: F2T
  // must still be there at the end.
  TIniFile(IniPath).WriteString("Make", "F2T", "1"); // not this dialog's key
  auto d = Open(false, "Kyoto");
  d->cbFolder2Name->click();
  d->cbThumbnailName->click();
  d->etThumbnailName->setText("edited"); // the ticked switch takes the folder name
  d->cbOriginalName->click();
  d->cbTarget->click();
  d->cbBrowse->click();
  d->cbBkImage->click();
  d->cbBkTable->click();
  d->etBkImage->setText("bg.gif");
  d->btnOK->click();
  ASSERT_TRUE(Messages.Boxes.empty());

  EXPECT_EQ(Settings.IndexName, "Kyoto");
  EXPECT_TRUE(Settings.FolderToHTMLName);
  // The typed "edited" is dropped: while the switch is ticked, OK takes the folder's name and not
  // the field's text.
  EXPECT_EQ(Settings.ThumbFolderName, "Kyoto");
  EXPECT_TRUE(Settings.FolderToThumbName);
  EXPECT_EQ(Settings.OriginalFolderName, "_Kyoto");
  EXPECT_TRUE(Settings.FolderToOriginalName);
  EXPECT_TRUE(Settings.CopyOriginals);
  EXPECT_FALSE(Settings.OpenBrowser);
  EXPECT_TRUE(Settings.LinkNewWindow);
  EXPECT_TRUE(Settings.BkImageOn);
  EXPECT_TRUE(Settings.BkTableOn);
  EXPECT_EQ(Settings.BkImageName, "bg.gif");

  EXPECT_EQ(Key("F2N"), "1");
  EXPECT_EQ(Key("F2H"), "1");
  EXPECT_EQ(Key("F2R"), "1");
  // This key is stored the other way round: "0" means the originals are copied, as CopyOriginals
  // is true here. The other switches use "1" for on.
  EXPECT_EQ(Key("Copy"), "0");
  EXPECT_EQ(Key("Browse"), "0");
  EXPECT_EQ(Key("Target"), "1");
  EXPECT_EQ(Key("BkImage"), "1");
  EXPECT_EQ(Key("BkTable"), "1");
  EXPECT_EQ(Key("BkImgName"), "bg.gif");
  EXPECT_EQ(Key("F2T"), "1");
  // The names wait for the save at exit.
  EXPECT_FALSE(TIniFile(IniPath).ReadRaw("Index", "Name").has_value());
}

// BkTable has three values in this test's course: "1" is ticked and in force, "2" is ticked while
// the page background is off. Settings.BkTableOn is true only for the first, so the tick of the
// second survives reopening through the file alone.
TEST_F(SetHTMLTest, TableBackgroundWithoutPageBackgroundRoundTrip) {
  auto d = Open();
  ASSERT_FALSE(d->cbBkTable->isEnabled());
  // setChecked() and not click(), because click() has no effect on a disabled box.
  d->cbBkTable->setChecked(true); // ticked earlier, before the page background went off
  d->btnOK->click();
  EXPECT_EQ(Key("BkTable"), "2");
  EXPECT_FALSE(Settings.BkTableOn);

  auto again = Open();
  EXPECT_TRUE(again->cbBkTable->isChecked());
  EXPECT_FALSE(again->cbBkTable->isEnabled());
  again->cbBkImage->click();
  EXPECT_TRUE(again->cbBkTable->isEnabled());
  // With the page background on, an empty image name would be refused and the dialog would not
  // close.
  again->etBkImage->setText("bg.gif");
  again->btnOK->click();
  EXPECT_EQ(Key("BkTable"), "1");
  EXPECT_TRUE(Settings.BkTableOn);

  auto third = Open();
  third->cbBkImage->click(); // off again: the tick stays, not in force
  EXPECT_TRUE(third->cbBkTable->isChecked());
  third->btnOK->click();
  EXPECT_EQ(Key("BkTable"), "2");
  EXPECT_FALSE(Settings.BkTableOn);
  EXPECT_FALSE(Settings.BkImageOn);
}

struct TCopyCase {
  std::optional<TMsgButton> Answer; // nullopt: the box was closed
  bool StaysTicked;
};
// Readable, stable test names.
void PrintTo(const TCopyCase &c, std::ostream *os) {
  *os << (!c.Answer ? "Closed" : *c.Answer == TMsgButton::Ok ? "Ok" : "Cancel");
}

class SetHTMLCopyTest : public SetHTMLTest, public ::testing::WithParamInterface<TCopyCase> {};

TEST_P(SetHTMLCopyTest, UntickingCopyAsks) {
  auto d = Open();
  // The box is asked for inside the click, so its answer is queued first. A closed box has no
  // button, which the fake expresses as None.
  Messages.BoxAnswers.push_back(GetParam().Answer.value_or(TMsgButton::None));
  d->cbCopy->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(Messages.Boxes[0].Caption, "情報");
  EXPECT_EQ(Messages.Boxes[0].Text, kCopyWarning);
  EXPECT_EQ(Messages.Boxes[0].Buttons, (std::vector<TMsgButton>{TMsgButton::Ok, TMsgButton::Cancel}));
  EXPECT_EQ(d->cbCopy->isChecked(), GetParam().StaysTicked);

  d->btnOK->click();
  // Putting the tick back after Cancel, and the OK that follows, must not raise the question
  // again.
  EXPECT_EQ(Messages.Boxes.size(), 1u); // no second box
  EXPECT_EQ(Settings.CopyOriginals, GetParam().StaysTicked);
  // The key is inverted: still copying writes "0", no longer copying writes "1".
  EXPECT_EQ(Key("Copy"), GetParam().StaysTicked ? "0" : "1");
}

// Only Ok lets the tick go. Closing the box counts as Cancel, so copying is not switched off
// without a clear answer.
INSTANTIATE_TEST_SUITE_P(Answers, SetHTMLCopyTest,
                         ::testing::Values(TCopyCase{TMsgButton::Ok, false}, TCopyCase{TMsgButton::Cancel, true},
                                           TCopyCase{std::nullopt, true}));

// A name that would lead out of the output folder, typed into one of the three name fields.
struct TLeavingNameCase {
  const char *Label;
  // A pointer to the member, so that one test body can type into whichever of the three fields the
  // case names.
  QLineEdit *TSetHTML::*Field;
  const char *Name;
};
void PrintTo(const TLeavingNameCase &c, std::ostream *os) { *os << c.Label; }

class SetHTMLLeavingNameTest : public SetHTMLTest, public ::testing::WithParamInterface<TLeavingNameCase> {};

TEST_P(SetHTMLLeavingNameTest, RefusedAtOk) {
  // A known value to compare with at the end: the refusal has to come before the page name is
  // handed over, unlike the one for an upper-case extension.
  Settings.IndexName = "thumbnail";
  auto d = Open();
  ((*d).*GetParam().Field)->setText(QString::fromUtf8(GetParam().Name));
  d->btnOK->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Warning);
  // The refusal quotes the name as typed, so with several fields filled the user can tell which
  // one is meant.
  EXPECT_EQ(Messages.Boxes[0].Text.toStdString(),
            "名前「" + std::string(GetParam().Name) +
                "」は使えません。「/」を含む名前と「.」「..」は出力フォルダの外を指します");
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(FileBytes(IniPath), "<missing>");
  EXPECT_EQ(Settings.IndexName, "thumbnail"); // nothing handed over
}

// Covers both forms in each field: a "/" anywhere, be it climbing, going below or absolute, and a
// name that is just "." or "..". Climbing is not required: "a/b" is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Names, SetHTMLLeavingNameTest,
    ::testing::Values(TLeavingNameCase{"PageUp", &TSetHTML::etHTMLName, "../victim"},
                      TLeavingNameCase{"PageDot", &TSetHTML::etHTMLName, "."},
                      TLeavingNameCase{"ThumbnailsBelow", &TSetHTML::etThumbnailName, "a/b"},
                      TLeavingNameCase{"ThumbnailsUp", &TSetHTML::etThumbnailName, ".."},
                      TLeavingNameCase{"CopiesAbsolute", &TSetHTML::etOriginalName, "/tmp/x"},
                      TLeavingNameCase{"CopiesHere", &TSetHTML::etOriginalName, "."}),
    [](const ::testing::TestParamInfo<TLeavingNameCase> &info) { return std::string(info.param.Label); });

// Counterpart to the refused names: dots matter only when "." or ".." is the whole name. "..." and
// "..album" are ordinary names.
TEST_F(SetHTMLTest, DotsInsideANameAreAccepted) {
  auto d = Open();
  d->etHTMLName->setText("..album");
  d->etThumbnailName->setText("...");
  d->etOriginalName->setText(".pictures.");
  d->btnOK->click();
  EXPECT_TRUE(Messages.Boxes.empty());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Settings.IndexName, "..album");
  EXPECT_EQ(Settings.ThumbFolderName, "...");
}

// The question belongs to unticking; ticking leads back to the normal state and passes silently.
TEST_F(SetHTMLTest, TickingCopyAsksNothing) {
  Settings.CopyOriginals = false;
  auto d = Open();
  d->cbCopy->click();
  EXPECT_TRUE(d->cbCopy->isChecked());
  EXPECT_TRUE(Messages.Boxes.empty());
}

TEST_F(SetHTMLTest, BackgroundHint) {
  auto d = Open();
  EXPECT_EQ(d->btnBkImage->toolTip(), "ヒント");
  // The button only explains. Its text tells the user to enter a bare file name with its
  // extension, as the image is to lie beside the page.
  d->btnBkImage->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(Messages.Boxes[0].Text,
            QStringLiteral("- 背景イメージの指定方法 -\r\n\r\n"
                           " 1. イメージ画像はサムネイル用のHTMLファイルと同じ出力フォルダに置く。\r\n"
                           " 2. イメージ名欄には background.gif のように 名前+拡張子 を入力する。\r\n"
                           " 3. イメージ画像には JPEG/BMP/GIF 等が使用可能。"));
}

TEST_F(SetHTMLTest, CancelChangesNothing) {
  // Gives the file some content, so that the byte comparison at the end also shows that Cancel
  // does not rewrite an existing file.
  TIniFile(IniPath).WriteString("Make", "BkTable", "0");
  const std::string fileBefore = FileBytes(IniPath);
  auto d = Open();
  d->etHTMLName->setText("other");
  d->cbThumbnailName->click();
  d->cbTarget->click();
  d->cbBkImage->click();
  d->btnCancel->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  // The fixture's Settings began with the default values, so a fresh object serves as the state
  // before the dialog.
  const TAlbumSettings defaults;
  EXPECT_EQ(Settings.IndexName, defaults.IndexName);
  EXPECT_EQ(Settings.ThumbFolderName, defaults.ThumbFolderName);
  EXPECT_EQ(Settings.FolderToThumbName, defaults.FolderToThumbName);
  EXPECT_EQ(Settings.LinkNewWindow, defaults.LinkNewWindow);
  EXPECT_EQ(Settings.BkImageOn, defaults.BkImageOn);
  EXPECT_EQ(FileBytes(IniPath), fileBefore);
}

TEST_F(SetHTMLTest, FailedWriteIsReportedAndTheDialogStaysOpen) {
  const std::string blocker = Folder.File("blocker");
  { std::ofstream(blocker) << "x"; }
  // Uses a plain file as if it were a folder, so nothing can be created below it, whatever rights
  // the test runs with. The path must change before Open(), which passes it to the dialog.
  IniPath = blocker + "/lorvane.ini";
  auto d = Open();
  d->cbTarget->click();
  d->btnOK->click();
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Caption, "Lorvex");
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(Settings.LinkNewWindow); // handed over before the write
}

// The page style and the display box: filled from the settings, handed over at OK and
// written as the immediate keys are, each only once chosen.
struct TStyleCase {
  const char *Name;
  // The settings as the dialog opens, and the lines of [Make] in the file before.
  TPageStyle Style;
  // The box sizes the dialog opens with; they go into Settings, not through the file.
  int DisplayX, DisplayY;
  // Whole lines ending in \r\n, without the section's header. Empty means that there is no file at
  // all.
  std::string MakeKeys;
  // What the user does before OK; nullptr leaves the dialog untouched.
  std::function<void(TSetHTML &)> Edit;
  TPageStyle StyleAfter;
  int DisplayXAfter, DisplayYAfter;
  // nullopt expects the key to be absent from the file, not merely empty.
  std::optional<std::string> StyleKey, DisplayXKey, DisplayYKey; // the file after OK
};

void PrintTo(const TStyleCase &c, std::ostream *os) { *os << c.Name; }

// Goes to the line edit inside the spin field, past any setter for the value, so that empty or
// out-of-range text reaches the dialog as a user would leave it.
void TypeInto(TSpinEdit *field, const char *text) { field->findChild<QLineEdit *>()->setText(text); }

class SetHTMLStyleTest : public SetHTMLTest, public ::testing::WithParamInterface<TStyleCase> {};

TEST_P(SetHTMLStyleTest, FillOkAndKeys) {
  const TStyleCase &c = GetParam();
  Settings.PageStyle = c.Style;
  Settings.DisplaySizeX = c.DisplayX;
  Settings.DisplaySizeY = c.DisplayY;
  // Binary mode keeps the \r\n as written. The temporary stream closes at the end of the
  // statement, so the file is complete before the dialog reads it.
  if (!c.MakeKeys.empty()) std::ofstream(IniPath, std::ios::binary) << "[Make]\r\n" + c.MakeKeys;
  auto d = Open();
  EXPECT_EQ(d->rbGalleryPage->isChecked(), c.Style == psGallery);
  EXPECT_EQ(d->rbTablePage->isChecked(), c.Style == psTable);
  EXPECT_EQ(d->seDisplayX->Value(), c.DisplayX);
  EXPECT_EQ(d->seDisplayY->Value(), c.DisplayY);

  // Calling an empty std::function would throw, hence the test before the call.
  if (c.Edit) c.Edit(*d);
  d->btnOK->click();
  ASSERT_TRUE(Messages.Boxes.empty());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(Settings.PageStyle, c.StyleAfter);
  EXPECT_EQ(Settings.DisplaySizeX, c.DisplayXAfter);
  EXPECT_EQ(Settings.DisplaySizeY, c.DisplayYAfter);
  EXPECT_EQ(Key("Style"), c.StyleKey);
  EXPECT_EQ(Key("DisplayX"), c.DisplayXKey);
  EXPECT_EQ(Key("DisplayY"), c.DisplayYKey);
}

// The sizes are held to 160 up to 8192: a typed 9000 becomes 8192 and 100 becomes 160, without a
// refusal. An emptied field falls back to its opening value, here 1024. Keys stay absent in the
// first case, with the table page, default sizes and no file. Going back from the gallery writes
// Style as "0" and does not remove it, and the sizes remain for the next time.
INSTANTIATE_TEST_SUITE_P(
    Choices, SetHTMLStyleTest,
    ::testing::Values(TStyleCase{"TablePageUntouchedWritesNoStyleKey", psTable, DefaultDisplayBox,
                                 DefaultDisplayBox, "", nullptr, psTable, DefaultDisplayBox,
                                 DefaultDisplayBox, std::nullopt, std::nullopt, std::nullopt},
                      TStyleCase{"GalleryChosenWithItsBox", psTable, DefaultDisplayBox, DefaultDisplayBox, "",
                                 [](TSetHTML &d) {
                                   d.rbGalleryPage->click();
                                   TypeInto(d.seDisplayX, "1600");
                                   TypeInto(d.seDisplayY, "1200");
                                 },
                                 psGallery, 1600, 1200, "1", "1600", "1200"},
                      TStyleCase{"GalleryKept", psGallery, 1024, 768,
                                 "Style=1\r\nDisplayX=1024\r\nDisplayY=768\r\n", nullptr, psGallery, 1024,
                                 768, "1", "1024", "768"},
                      TStyleCase{"BackToTheTablePageKeepsTheBox", psGallery, 1024, 768,
                                 "Style=1\r\nDisplayX=1024\r\nDisplayY=768\r\n",
                                 [](TSetHTML &d) { d.rbTablePage->click(); }, psTable, 1024, 768, "0", "1024",
                                 "768"},
                      TStyleCase{"TypedSizesOutsideTheRangeGoToTheBounds", psGallery, DefaultDisplayBox,
                                 DefaultDisplayBox, "",
                                 [](TSetHTML &d) {
                                   TypeInto(d.seDisplayX, "9000");
                                   TypeInto(d.seDisplayY, "100");
                                 },
                                 psGallery, 8192, 160, "1", "8192", "160"},
                      TStyleCase{"EmptiedSizeKeepsTheOneItOpenedWith", psGallery, 1024, 768, "",
                                 [](TSetHTML &d) { TypeInto(d.seDisplayX, ""); }, psGallery, 1024, 768, "1",
                                 "1024", "768"}),
    [](const ::testing::TestParamInfo<TStyleCase> &info) { return std::string(info.param.Name); });

TEST_F(SetHTMLTest, DisplayBoxEnabledOnlyForTheGalleryPage) {
  Settings.LinkNewWindow = true;
  auto d = Open();
  // Checks on each call that both size fields are in the same state, then answers for the pair.
  const auto boxEnabled = [&] {
    EXPECT_EQ(d->seDisplayX->isEnabled(), d->seDisplayY->isEnabled());
    return d->seDisplayX->isEnabled();
  };
  EXPECT_FALSE(boxEnabled());
  EXPECT_TRUE(d->cbTarget->isEnabled());
  d->rbGalleryPage->click();
  EXPECT_TRUE(boxEnabled());
  // The gallery's viewer opens no new window: the switch is off limits but keeps its tick.
  EXPECT_FALSE(d->cbTarget->isEnabled());
  EXPECT_TRUE(d->cbTarget->isChecked());
  d->rbTablePage->click();
  EXPECT_FALSE(boxEnabled());
  EXPECT_TRUE(d->cbTarget->isEnabled());

  d->rbGalleryPage->click();
  d->btnOK->click();
  // A disabled switch still hands its tick over, so choosing the gallery does not cost the user
  // the setting for the table page.
  EXPECT_TRUE(Settings.LinkNewWindow);
  EXPECT_EQ(Key("Target"), "1");

  // Opened with the gallery already in Settings: the states must be right from the start, with no
  // click on a radio button to set them.
  auto again = Open();
  EXPECT_TRUE(again->seDisplayX->isEnabled());
  EXPECT_TRUE(again->seDisplayY->isEnabled());
  EXPECT_FALSE(again->cbTarget->isEnabled());
}

// Cancel, Esc and the close box leave the settings and the file as they were.
struct TWayOutCase {
  const char *Name;
  // One way of leaving the dialog without OK.
  std::function<void(TSetHTML &)> Leave;
};

void PrintTo(const TWayOutCase &c, std::ostream *os) { *os << c.Name; }

class SetHTMLWayOutTest : public SetHTMLTest, public ::testing::WithParamInterface<TWayOutCase> {};

TEST_P(SetHTMLWayOutTest, StyleChoiceIsDropped) {
  Settings.DisplaySizeX = 1024;
  // The file must exist beforehand, or the final comparison could not tell an untouched file from
  // a rewritten one. Only the width is stored, so a height or style written by mistake would show
  // up too.
  TIniFile(IniPath).WriteString("Make", "DisplayX", "1024");
  const std::string fileBefore = FileBytes(IniPath);
  auto d = Open();
  d->rbGalleryPage->click();
  TypeInto(d->seDisplayX, "640");
  TypeInto(d->seDisplayY, "480");
  GetParam().Leave(*d);
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_FALSE(d->isVisible());
  // Table page and default height are what Settings held before, as the test set nothing but the
  // width.
  EXPECT_EQ(Settings.PageStyle, psTable);
  EXPECT_EQ(Settings.DisplaySizeX, 1024);
  EXPECT_EQ(Settings.DisplaySizeY, DefaultDisplayBox);
  EXPECT_EQ(FileBytes(IniPath), fileBefore);
  EXPECT_TRUE(Messages.Boxes.empty());
}

// The three ways reach the dialog differently, by a button, a key and a window close, yet must all
// end as Rejected.
INSTANTIATE_TEST_SUITE_P(WaysOut, SetHTMLWayOutTest,
                         ::testing::Values(TWayOutCase{"Cancel", [](TSetHTML &d) { d.btnCancel->click(); }},
                                           TWayOutCase{"Esc",
                                                       [](TSetHTML &d) {
                                                         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape,
                                                                       Qt::NoModifier);
                                                         // Sent straight to the dialog, so the result does
                                                         // not depend on which widget or window has the
                                                         // focus.
                                                         QCoreApplication::sendEvent(&d, &esc);
                                                       }},
                                           TWayOutCase{"CloseBox", [](TSetHTML &d) { d.close(); }}),
                         [](const ::testing::TestParamInfo<TWayOutCase> &info) {
                           return std::string(info.param.Name);
                         });

} // namespace
} // namespace lorvane
