// The text-style dialog.
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "IniFile.h"
#include "SetHeaderP.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

// Drives the text-style dialog through its real widgets and checks what OK, Cancel and a failed
// write leave behind. A test may first seed the settings file with Put, then Open builds and shows
// a dialog for one styled line, and the test clicks controls and compares widgets, Settings and
// the raw file values. IniPath and Settings are shared by the dialogs a test opens, so a second
// Open shows what the first one stored. Seeding, changing IniPath and setting the pointer switch
// therefore come before Open. The markup builder is also tested directly, without a dialog.
class SetHeaderTest : public ::testing::Test {
protected:
  // Shows the dialog without running a modal loop, so control returns to the test, which can click
  // the buttons itself and read result() afterwards. Showing it matters too: isVisible() on a
  // child is false while its window is hidden.
  std::unique_ptr<TSetHeader> Open(TStyledLine line, std::string folderBaseName = "Trip") {
    auto dialog = std::make_unique<TSetHeader>(nullptr, line, IniPath, Settings, std::move(folderBaseName));
    dialog->show();
    return dialog;
  }
  void Put(const char* section, const char* key, const std::string& value) {
    TIniFile(IniPath).WriteString(section, key, value);
  }

  // Takes over as the message service for the length of one test, so an error box is recorded and
  // answered at once instead of waiting for a user.
  TFakeMessages Messages;
  TTempFolder Folder;
  // Built from Folder, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string IniPath = Folder.File("lorvane.ini");
  TAlbumSettings Settings;
};

// The flags are italic, typewriter and underline, in that order, followed by the size. For the
// title, size 2 becomes the heading level H2; for the comment line, size 3 becomes SIZE=3, and the
// prefix starts inside a tag, with no opening bracket of its own.
TEST(BuildStyleMarkup, WorkedExamples) {
  TStyleMarkup title = BuildStyleMarkup(slTitle, true, false, true, 2);
  EXPECT_EQ(title.Prefix, "<CENTER><H2><I><U>");
  EXPECT_EQ(title.Suffix, "</I></U></H2><HR></CENTER>");
  TStyleMarkup comment = BuildStyleMarkup(slComment, false, false, false, 3);
  EXPECT_EQ(comment.Prefix, "SIZE=3>");
  EXPECT_EQ(comment.Suffix, "");
}

TEST(BuildStyleMarkup, ClosingTagsFollowTheOpeningOrderForEveryLine) {
  for (TStyledLine line : {slTitle, slComment, slInfo, slMaintainer}) {
    TStyleMarkup m = BuildStyleMarkup(line, true, true, true, 4);
    EXPECT_NE(m.Prefix.find("<I><TT><U>"), std::string::npos) << line;
    // rfind with position 0 tests only the start of the suffix, because the title line goes on
    // with its heading, rule and centre tags after the style tags.
    EXPECT_EQ(m.Suffix.rfind("</I></TT></U>", 0), 0u) << line;
  }
}

TEST_F(SetHeaderTest, NeverStyledTitleGivesThePlainTitleLine) {
  auto dialog = Open(slTitle);
  EXPECT_EQ(dialog->TrackBar->value(), 1);
  dialog->btnOK->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // The page's own form of an unstyled title.
  EXPECT_EQ(Settings.TitlePrefix + "Trip" + Settings.TitleSuffix, "<CENTER><H1>Trip</H1><HR></CENTER>");
  const TIniFile ini(IniPath);
  EXPECT_EQ(ini.ReadRaw("Font", "FTitle"), "<CENTER><H1>");
  EXPECT_EQ(ini.ReadRaw("Font", "PTitle"), "</H1><HR></CENTER>");
  EXPECT_EQ(ini.ReadRaw("FontTitle", "Size"), "1");
  // An unticked folder switch is still stored, as "0", when the title's dialog is accepted.
  EXPECT_EQ(ini.ReadRaw("Make", "F2T"), "0");
}

TEST_F(SetHeaderTest, AllThreeStylesStoredAndWritten) {
  auto dialog = Open(slMaintainer);
  dialog->cbItalic->click();
  dialog->cbTypeWriter->click();
  dialog->cbUnderline->click();
  dialog->TrackBar->setValue(5);
  // The label follows the slider at once, before OK.
  EXPECT_EQ(dialog->lblFontSize->text(), "5");
  dialog->btnOK->click();
  EXPECT_EQ(Settings.MaintainerPrefix, "SIZE=5><I><TT><U>");
  EXPECT_EQ(Settings.MaintainerSuffix, "</I></TT></U>");
  const TIniFile ini(IniPath);
  EXPECT_EQ(ini.ReadRaw("Font", "FMaintainer"), "SIZE=5><I><TT><U>");
  EXPECT_EQ(ini.ReadRaw("Font", "PMaintainer"), "</I></TT></U>");
  EXPECT_EQ(ini.ReadRaw("FontMain", "Italic"), "1");
  EXPECT_EQ(ini.ReadRaw("FontMain", "Type"), "1");
  EXPECT_EQ(ini.ReadRaw("FontMain", "Under"), "1");
  EXPECT_EQ(ini.ReadRaw("FontMain", "Size"), "5");
  // The maintainer line shares the dialog but leaves the title's folder switch unwritten, so the
  // key stays absent.
  EXPECT_FALSE(ini.ReadRaw("Make", "F2T").has_value());
}

TEST_F(SetHeaderTest, CommentWithoutStylesHasAnEmptySuffixValue) {
  auto dialog = Open(slComment);
  EXPECT_EQ(dialog->TrackBar->value(), 3);
  dialog->btnOK->click();
  EXPECT_EQ(Settings.CommentPrefix, "SIZE=3>");
  // ReadRaw gives an optional, and an absent key would not equal "". This proves that the key was
  // written with an empty value.
  EXPECT_EQ(TIniFile(IniPath).ReadRaw("Font", "PComment"), "");
}

struct TSizeCase {
  TStyledLine Line;
  const char* Stored; // nullptr: no key
  int Expected;
};
// Readable, stable test names.
void PrintTo(const TSizeCase &c, std::ostream *os) {
  *os << StyleSection(c.Line) << " " << (c.Stored ? c.Stored : "missing");
}

class SetHeaderSizeTest : public SetHeaderTest, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(SetHeaderSizeTest, OpensAtTheStoredSizeClampedOrTheLineDefault) {
  // A null Stored leaves the key out altogether, which is a different case from storing an empty
  // text.
  if (GetParam().Stored) Put(StyleSection(GetParam().Line), "Size", GetParam().Stored);
  auto dialog = Open(GetParam().Line);
  EXPECT_EQ(dialog->TrackBar->value(), GetParam().Expected);
  EXPECT_EQ(dialog->lblFontSize->text(), QString::number(GetParam().Expected));
}

// Sizes run from 1 to 6: "9" comes down to 6, while "0" and "-5" come up to 1. "-1" is not clamped
// but acts like a missing key, giving 1 for the title and 3 for the comment, and the unreadable
// "big" also gives the comment's 3.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SetHeaderSizeTest,
    ::testing::Values(TSizeCase{slTitle, nullptr, 1}, TSizeCase{slComment, nullptr, 3},
                      TSizeCase{slInfo, nullptr, 3}, TSizeCase{slMaintainer, nullptr, 3},
                      TSizeCase{slTitle, "-1", 1}, TSizeCase{slComment, "-1", 3}, TSizeCase{slTitle, "9", 6},
                      TSizeCase{slInfo, "9", 6}, TSizeCase{slTitle, "0", 1}, TSizeCase{slMaintainer, "0", 1},
                      TSizeCase{slComment, "-5", 1}, TSizeCase{slComment, "4", 4},
                      TSizeCase{slComment, "big", 3}));

TEST_F(SetHeaderTest, LoadsTheStoredStyleOnlyFromOnes) {
  Put("FontComment", "Italic", "1");
  // Any value other than "1" would do here; "2" shows that a non-zero number does not tick the
  // box.
  Put("FontComment", "Type", "2");
  Put("FontComment", "Under", "1");
  auto dialog = Open(slComment);
  EXPECT_TRUE(dialog->cbItalic->isChecked());
  EXPECT_FALSE(dialog->cbTypeWriter->isChecked());
  EXPECT_TRUE(dialog->cbUnderline->isChecked());
}

TEST_F(SetHeaderTest, CaptionsLabelsAndTheExtraSwitchPerLine) {
  struct TCase {
    TStyledLine Line;
    const char* Caption;
    const char* Left;
    const char* Right;
    bool RightBold;
    bool FolderShown, FolderEnabled, SizeTypeShown;
  };
  // A title's size is a heading level, where 1 is the largest, so its "Max" stands on the left;
  // the other lines grow to the right. Bold goes with the "Max" end in each row. The information
  // line hides the folder switch and shows the size-type switch, and for the comment and
  // maintainer lines the folder switch is visible but disabled.
  const TCase cases[] = {
      {slTitle, "オプション - タイトル", "Max", "Min", false, true, true, false},
      {slComment, "オプション - コメント", "Min", "Max", true, true, false, false},
      {slInfo, "オプション - 画像情報", "Min", "Max", true, false, true, true},
      {slMaintainer, "オプション - 作成者情報", "Min", "Max", true, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    auto dialog = Open(c.Line);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.Caption));
    // lblMax is the left label and lblMin the right one, whatever text they carry.
    EXPECT_EQ(dialog->lblMax->text(), c.Left);
    EXPECT_EQ(dialog->lblMin->text(), c.Right);
    EXPECT_EQ(dialog->lblMin->font().bold(), c.RightBold);
    EXPECT_EQ(dialog->lblMax->font().bold(), !c.RightBold);
    EXPECT_EQ(dialog->cbFolder2Title->isVisible(), c.FolderShown);
    EXPECT_EQ(dialog->cbFolder2Title->isEnabled(), c.FolderEnabled);
    EXPECT_EQ(dialog->cbSizeType->isVisible(), c.SizeTypeShown);
  }
}

TEST_F(SetHeaderTest, FolderSwitchTakesTheFolderNameOnOkOnly) {
  Settings.Title = "Old";
  auto dialog = Open(slTitle, "2003");
  dialog->cbFolder2Title->click();
  // Ticking the switch alone changes nothing; the folder name replaces the title when OK is
  // clicked.
  EXPECT_EQ(Settings.Title, "Old");
  dialog->btnOK->click();
  EXPECT_EQ(Settings.Title, "2003");
  EXPECT_TRUE(Settings.FolderToTitle);
  EXPECT_EQ(TIniFile(IniPath).ReadRaw("Make", "F2T"), "1");

  // Reopened, the switch follows the file; unticked, the title stays.
  auto again = Open(slTitle, "Other");
  EXPECT_TRUE(again->cbFolder2Title->isChecked());
  again->cbFolder2Title->click();
  again->btnOK->click();
  EXPECT_EQ(Settings.Title, "2003");
  EXPECT_FALSE(Settings.FolderToTitle);
}

// An empty folder name is taken as it is, so the old title is not kept as a fallback.
TEST_F(SetHeaderTest, FolderSwitchWithoutAFolderEmptiesTheTitle) {
  Settings.Title = "Old";
  auto dialog = Open(slTitle, "");
  dialog->cbFolder2Title->click();
  dialog->btnOK->click();
  EXPECT_EQ(Settings.Title, "");
}

TEST_F(SetHeaderTest, InformationLineKbSwitch) {
  auto dialog = Open(slInfo);
  EXPECT_TRUE(dialog->cbSizeType->isChecked()); // missing key ticks it
  dialog->cbSizeType->click();
  dialog->btnOK->click();
  EXPECT_FALSE(Settings.SizeInKB);
  EXPECT_EQ(TIniFile(IniPath).ReadRaw("FontInfo", "SizeType"), "0");
  auto again = Open(slInfo);
  EXPECT_FALSE(again->cbSizeType->isChecked());
}

TEST_F(SetHeaderTest, CancelLeavesSettingsAndFileAsTheyWere) {
  Put("FontTitle", "Italic", "1");
  Put("FontTitle", "Size", "2");
  Settings.TitlePrefix = "<CENTER><H2><I>";
  Settings.TitleSuffix = "</I></H2><HR></CENTER>";
  Settings.Title = "Kept";
  const TAlbumSettings before = Settings;
  // Comparing whole files also catches a rewrite that keeps the values but changes the layout, or
  // adds keys.
  const std::string fileBefore = FileBytes(IniPath);

  auto dialog = Open(slTitle, "Other");
  dialog->cbItalic->click();
  dialog->cbUnderline->click();
  dialog->cbFolder2Title->click();
  dialog->TrackBar->setValue(6);
  dialog->btnCancel->click();

  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(Settings.TitlePrefix, before.TitlePrefix);
  EXPECT_EQ(Settings.TitleSuffix, before.TitleSuffix);
  EXPECT_EQ(Settings.Title, before.Title);
  EXPECT_EQ(Settings.FolderToTitle, before.FolderToTitle);
  EXPECT_EQ(FileBytes(IniPath), fileBefore);

  // A fresh dialog reads the file again: italic and size 2 were stored, while the underline and
  // size 6 chosen before Cancel are gone.
  auto again = Open(slTitle);
  EXPECT_TRUE(again->cbItalic->isChecked());
  EXPECT_FALSE(again->cbUnderline->isChecked());
  EXPECT_EQ(again->TrackBar->value(), 2);
}

TEST_F(SetHeaderTest, FailedWriteReportsAndStaysOpen) {
  const std::string blocker = Folder.File("blocker");
  { std::ofstream(blocker) << "x"; }
  // The parent of this path is a regular file, so the settings file cannot be created there. The
  // path has to change before Open, which hands it to the dialog.
  IniPath = blocker + "/lorvane.ini";
  auto dialog = Open(slComment);
  dialog->btnOK->click();
  // Stops the test here if no box came, since the next lines index the first one.
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Messages.Boxes[0].Caption, "Lorvex");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  // The markup was handed over before the write.
  EXPECT_EQ(Settings.CommentPrefix, "SIZE=3>");
}

TEST_F(SetHeaderTest, SnapPutsThePointerOnOk) {
  Settings.SnapToDefault = true;
  // Parks the pointer in the screen corner, away from the button, so that a match below can come
  // only from the snap.
  QCursor::setPos(0, 0);
  auto dialog = Open(slTitle);
  // Lets pending show and move events run before the positions are read.
  QCoreApplication::processEvents();
  const QPoint centre =
      dialog->btnOK->mapToGlobal(QPoint(dialog->btnOK->width() / 2, dialog->btnOK->height() / 2));
  EXPECT_EQ(QCursor::pos(), centre);
}

TEST_F(SetHeaderTest, NoSnapWhenTheSwitchIsOff) {
  QCursor::setPos(1, 1);
  auto dialog = Open(slTitle);
  QCoreApplication::processEvents();
  EXPECT_EQ(QCursor::pos(), QPoint(1, 1));
}

TEST_F(SetHeaderTest, WideEnoughForTheWholeCaptionAndEveryControl) {
  for (TStyledLine line : {slTitle, slComment, slInfo, slMaintainer}) {
    auto dialog = Open(line);
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    // Measured in bold because a bold caption is wider than the same text in the dialog's own
    // font; the 40 pixels added below leave room for the close box.
    QFont titleFont = dialog->font();
    titleFont.setBold(true);
    // The caption in the title bar's bold face, beside a close box.
    EXPECT_GT(dialog->width(), QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 40);
    // Direct children only, because a widget's geometry is relative to its parent and can be
    // compared with the dialog's rectangle at this level alone.
    for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // Controls hidden for this line, such as the size-type switch on the title, need no room.
      if (!w->isVisible()) continue;
      SCOPED_TRACE(w->objectName().toStdString());
      EXPECT_TRUE(dialog->rect().contains(w->geometry()));
      // Below its minimum size hint a control may cut off its text.
      EXPECT_GE(w->width(), w->minimumSizeHint().width());
    }
  }
}

} // namespace
} // namespace lorvane
