// The output-folder choice of the colour and output page.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "FolderBrowser.h"
#include "HtmlColorPage.h"
#include "IniFile.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

// Clicks the page's folder controls as a user would, then reads back the output folder, the
// recorded browser openings, the boxes and the ini file. The fixture loads the page with a source
// folder, and Choose() plays one round of the browser with an answer set beforehand. An accepted
// folder ends up in two places: the page's field and the key OpenDir in [SaveFolder]. The next
// opening draws on both, so the rule that picks its start folder is also tested by itself through
// ChooserStartFolder().
const QString kRootRefusal = QStringLiteral("ドライブ直下に出力先を設定することはできません。\r\n"
                                            "専用のフォルダ内に設定し直して下さい。");

class FolderChooserTest : public ::testing::Test {
protected:
  void SetUp() override {
    Settings.SourceDirectory = "/photos/trip";
    Page.SetIniPath(IniPath);
    Page.LoadFrom(Settings);
    Page.show();
  }
  // The answer has to be in place before the click, because the browser is asked for within it;
  // nullopt stands for a cancelled browser. The button must be enabled first, through rbCh or
  // loaded settings, since click() on a disabled button does nothing.
  void Choose(std::optional<QString> answer) {
    Messages.FolderAnswer = std::move(answer);
    Page.btnChDir->click();
  }

  TFakeMessages Messages;
  TTempFolder Folder;
  // Folder has to stay declared above this line: members are initialised in order of declaration,
  // and the path is built from it.
  std::string IniPath = Folder.File("lorvane.ini");
  TAlbumSettings Settings;
  THtmlColorPage Page;
};

TEST_F(FolderChooserTest, DefaultFollowsTheSourceFolderWithTheFieldDisabled) {
  EXPECT_TRUE(Page.rbDef->isChecked());
  EXPECT_EQ(Page.OutputFolder(), "/photos/trip");
  EXPECT_FALSE(Page.etHTMLDir->isEnabled());
  EXPECT_FALSE(Page.btnChDir->isEnabled());
  EXPECT_TRUE(Page.etHTMLDir->isReadOnly());
  Page.SourceDirectoryChanged("/photos/kyoto");
  EXPECT_EQ(Page.OutputFolder(), "/photos/kyoto");
}

TEST_F(FolderChooserTest, ChosenKeepsTheTextAndStopsFollowing) {
  Page.rbCh->click();
  EXPECT_TRUE(Page.etHTMLDir->isEnabled());
  EXPECT_TRUE(Page.btnChDir->isEnabled());
  // Switching to a chosen folder starts from the text already in the field, not from an empty one.
  EXPECT_EQ(Page.OutputFolder(), "/photos/trip");
  Page.SourceDirectoryChanged("/photos/kyoto");
  EXPECT_EQ(Page.OutputFolder(), "/photos/trip");

  // The change to kyoto was ignored by the field but not forgotten: going back to the default
  // shows it, not the older trip.
  Page.rbDef->click();
  EXPECT_EQ(Page.OutputFolder(), "/photos/kyoto");
  EXPECT_FALSE(Page.btnChDir->isEnabled());
}

TEST_F(FolderChooserTest, LoadsTheChosenFolder) {
  Settings.OutputChosen = true;
  Settings.OutputFolder = "/srv/album";
  Page.LoadFrom(Settings);
  EXPECT_TRUE(Page.rbCh->isChecked());
  EXPECT_EQ(Page.OutputFolder(), "/srv/album");
  EXPECT_TRUE(Page.btnChDir->isEnabled());
  TAlbumSettings stored;
  Page.StoreTo(stored);
  EXPECT_TRUE(stored.OutputChosen);
  EXPECT_EQ(stored.OutputFolder, "/srv/album");
}

TEST_F(FolderChooserTest, BrowserOpensWithItsTitleAtTheFolderTheFieldShows) {
  const QString shown = QString::fromStdString(Folder.File("album"));
  const QString last = QString::fromStdString(Folder.File("last"));
  // Both folders must exist, as a start folder that is not on disk is passed over. With both
  // there, the result shows that the field goes before OpenDir.
  std::filesystem::create_directories(shown.toStdString());
  std::filesystem::create_directories(last.toStdString());
  Settings.OutputChosen = true;
  Settings.OutputFolder = shown.toStdString();
  Page.LoadFrom(Settings);
  TIniFile(IniPath).WriteString("SaveFolder", "OpenDir", last.toStdString());
  Choose(std::nullopt);
  ASSERT_EQ(Messages.FolderStarts.size(), 1u);
  EXPECT_EQ(Messages.FolderTitles[0], "フォルダを選択して下さい。");
  EXPECT_EQ(Messages.FolderStarts[0], shown);
}

TEST_F(FolderChooserTest, NextOpeningStartsAtTheAcceptedFolder) {
  const QString picked = QString::fromStdString(Folder.File("picked"));
  std::filesystem::create_directories(picked.toStdString());
  Page.rbCh->click();
  Choose(picked);
  Choose(std::nullopt);
  EXPECT_EQ(Messages.FolderStarts.back(), picked);
  // Also after the output went back to the source folder, which is gone.
  Page.rbDef->click();
  Page.rbCh->click();
  Choose(std::nullopt);
  // The field shows /photos/trip again, which is not on disk, so the start falls through to the
  // accepted folder kept in the ini file.
  EXPECT_EQ(Messages.FolderStarts.back(), picked);
}

// The start folder: the first of the field, the last accepted folder and the source folder
// that is a folder on disk.
struct TStartCase {
  const char *Name;
  const char *Field, *LastAccepted, *Source; // "" none; "*" a folder that is not there
  const char *Start;
};
void PrintTo(const TStartCase &c, std::ostream *os) { *os << c.Name; }

class ChooserStartTest : public testing::TestWithParam<TStartCase> {};

TEST_P(ChooserStartTest, FirstFolderThatIsThere) {
  TTempFolder temp;
  // Turns a case's name into a path. Making a folder that is already there does no harm, so
  // "photos" can stand for both field and source, and the expected start can go through the same
  // function.
  auto path = [&](const char *name) -> QString {
    if (std::string(name).empty()) return QString();
    if (std::string(name) == "*") return QString::fromStdString(temp.File("gone"));
    std::filesystem::create_directories(temp.File(name));
    return QString::fromStdString(temp.File(name));
  };
  const TStartCase &c = GetParam();
  const QString field = path(c.Field), last = path(c.LastAccepted), source = path(c.Source);
  EXPECT_EQ(ChooserStartFolder(field, last, source), path(c.Start));
}

// In FieldGoneLastAccepted the field's path was never made, so "last" wins and "photos" is not
// reached. When no candidate is on disk, the result is empty rather than a path that would fail.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChooserStartTest,
    testing::Values(TStartCase{"FieldFirst", "album", "last", "photos", "album"},
                    TStartCase{"FieldGoneLastAccepted", "*", "last", "photos", "last"},
                    TStartCase{"NothingAcceptedYetSource", "*", "", "photos", "photos"},
                    TStartCase{"AllGone", "*", "*", "*", ""}, TStartCase{"NothingKnown", "", "", "", ""},
                    TStartCase{"FieldShowsTheSource", "photos", "last", "photos", "photos"}),
    [](const testing::TestParamInfo<TStartCase> &info) { return info.param.Name; });

// Needs a machine without /photos/trip: with no ini file either, no candidate is left and the
// browser gets an empty start.
TEST_F(FolderChooserTest, FirstOpeningStartsNowhereInParticular) {
  Page.rbCh->click();
  Choose(std::nullopt);
  EXPECT_EQ(Messages.FolderStarts.at(0), "");
}

TEST_F(FolderChooserTest, CancelChangesNothing) {
  Page.rbCh->click();
  Choose(std::nullopt);
  EXPECT_EQ(Page.OutputFolder(), "/photos/trip");
  EXPECT_TRUE(Messages.Boxes.empty());
  // FileBytes() gives "<missing>" for a file that is not there, so a cancelled browser must not
  // even create the ini file.
  EXPECT_EQ(FileBytes(IniPath), "<missing>");
}

struct TPickCase {
  const char *Picked;
  bool Accepted;
};
// Readable, stable test names.
void PrintTo(const TPickCase &c, std::ostream *os) { *os << c.Picked; }

class FolderPickTest : public FolderChooserTest, public ::testing::WithParamInterface<TPickCase> {};

TEST_P(FolderPickTest, ShortPathsAreRefusedLongerOnesWrittenAtOnce) {
  // With SaveSettings off and no StoreTo() call, the accepted folder must still be in the file
  // right after the click.
  Settings.SaveSettings = false;
  Page.rbCh->click();
  const QString picked = QString::fromUtf8(GetParam().Picked);
  Choose(picked);
  if (GetParam().Accepted) {
    EXPECT_TRUE(Messages.Boxes.empty());
    EXPECT_EQ(Page.OutputFolder(), picked);
    EXPECT_EQ(TIniFile(IniPath).ReadRaw("SaveFolder", "OpenDir"), picked.toStdString());
  } else {
    ASSERT_EQ(Messages.Boxes.size(), 1u);
    EXPECT_EQ(Messages.Boxes[0].Caption, "確認");
    EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Information);
    EXPECT_EQ(Messages.Boxes[0].Text, kRootRefusal);
    EXPECT_EQ(Messages.Boxes[0].Buttons, std::vector<TMsgButton>{TMsgButton::Ok});
    EXPECT_EQ(Page.OutputFolder(), "/photos/trip");
    EXPECT_EQ(FileBytes(IniPath), "<missing>");
  }
}

// The limit lies between three and four characters, counted as characters and not as bytes: "/写真"
// takes seven bytes in UTF-8 but has three characters and is refused, while "/写真集" has four and
// passes.
INSTANTIATE_TEST_SUITE_P(Paths, FolderPickTest,
                         ::testing::Values(TPickCase{"/", false}, TPickCase{"/ab", false},
                                           TPickCase{"/写真", false}, TPickCase{"/abc", true},
                                           TPickCase{"/写真集", true}, TPickCase{"/srv/album 2004", true}));

// A folder typed or pasted into the field, then Enter: checked as a chosen one.
struct TTypedCase {
  const char *Name;
  const char *Typed;    // "DIR" stands for a folder that is there
  const char *Accepted; // the field's folder afterwards ("DIR" as above); nullptr: refused
  const char *Box;      // the refusal's text ("DIR/..." as above); nullptr: no box
};
void PrintTo(const TTypedCase &c, std::ostream *os) { *os << c.Name; }

class TypedFolderTest : public FolderChooserTest, public ::testing::WithParamInterface<TTypedCase> {};

TEST_P(TypedFolderTest, IsTakenAsAChosenFolderOrRefusedWithTheFieldBack) {
  const TTypedCase &c = GetParam();
  const QString dir = QString::fromStdString(Folder.File("album 2004"));
  std::filesystem::create_directories(dir.toStdString());
  std::ofstream(Folder.File("a file")) << "not a folder";
  const auto expand = [&](const char *text) { return QString::fromUtf8(text).replace("DIR", dir); };
  Page.rbCh->click();
  ASSERT_FALSE(Page.etHTMLDir->isReadOnly());
  Page.etHTMLDir->setFocus();
  Page.etHTMLDir->setText(expand(c.Typed));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(Page.etHTMLDir, &enter);
  if (c.Box) {
    ASSERT_EQ(Messages.Boxes.size(), 1u);
    EXPECT_EQ(Messages.Boxes[0].Text, expand(c.Box));
  } else {
    EXPECT_TRUE(Messages.Boxes.empty());
  }
  if (c.Accepted) {
    EXPECT_EQ(Page.OutputFolder(), expand(c.Accepted));
    EXPECT_EQ(TIniFile(IniPath).ReadRaw("SaveFolder", "OpenDir"), expand(c.Accepted).toStdString());
  } else {
    EXPECT_EQ(Page.OutputFolder(), "/photos/trip") << "the field is back at the folder before";
    EXPECT_EQ(FileBytes(IniPath), "<missing>");
  }
  // What the field shows is what a run takes.
  TAlbumSettings stored;
  Page.StoreTo(stored);
  EXPECT_EQ(QString::fromStdString(stored.OutputFolder), Page.OutputFolder());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedFolderTest,
    testing::Values(
        TTypedCase{"AFolder", "DIR", "DIR", nullptr},
        TTypedCase{"WithAClosingSlashAndBlanks", "  DIR/  ", "DIR", nullptr},
        TTypedCase{"PastedAddress", "file://DIR", "DIR", nullptr},
        TTypedCase{"NotThere", "DIR/gone", nullptr,
                   "フォルダ DIR/gone が見つかりません。\r\n既にあるフォルダを指定して下さい。"},
        TTypedCase{"AFile", "DIR/../a file", nullptr,
                   "フォルダ DIR/../a file が見つかりません。\r\n既にあるフォルダを指定して下さい。"},
        TTypedCase{"Relative", "album 2004", nullptr,
                   "フォルダ album 2004 が見つかりません。\r\n既にあるフォルダを指定して下さい。"},
        TTypedCase{
            "DriveRoot", "/", nullptr,
            "ドライブ直下に出力先を設定することはできません。\r\n専用のフォルダ内に設定し直して下さい。"}),
    [](const testing::TestParamInfo<TTypedCase> &info) { return info.param.Name; });

} // namespace
} // namespace lorvane
