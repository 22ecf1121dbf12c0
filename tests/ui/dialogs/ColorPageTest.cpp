// The colour rows and the sample panel of the colour and output page.
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "HtmlColorPage.h"
#include "IniFile.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

// A colour number and the text it must give. The number has red in its lowest byte, then green,
// then blue, the reverse of the order in the text.
struct THexCase {
  int32_t Value;
  const char* Hex;
};
// Readable, stable test names.
void PrintTo(const THexCase &c, std::ostream *os) { *os << c.Value; }

class ColorToHexTest : public ::testing::TestWithParam<THexCase> {};

TEST_P(ColorToHexTest, RedFirstUpperCaseTopByteIgnored) {
  EXPECT_EQ(ColorToHex(GetParam().Value), GetParam().Hex);
}

// 0x7F0A0B0C is read from its low end as 0C, 0B, 0A and gives #0C0B0A, with the 7F dropped.
// 0xFF0000FF is negative as an int32_t and must still give plain red.
INSTANTIATE_TEST_SUITE_P(Values, ColorToHexTest,
                         ::testing::Values(THexCase{255, "#FF0000"}, THexCase{0xFF8000, "#0080FF"},
                                           THexCase{12632256, "#C0C0C0"}, THexCase{0x7F0A0B0C, "#0C0B0A"},
                                           THexCase{static_cast<int32_t>(0xFF0000FFu), "#FF0000"},
                                           THexCase{0x010203, "#030201"}));

// One colour row of the page: the object names under which findChild looks up its widgets, and the
// two keys a pick writes in [Color]. Renaming a widget breaks the lookup at run time, not at
// compile time.
struct TRowCase {
  TColorSlot Slot;
  const char* Button;
  const char* Swatch;
  const char* HexLabel;
  const char* ValueKey;
  const char* HexKey;
};
// Readable, stable test names.
void PrintTo(const TRowCase &c, std::ostream *os) { *os << c.ValueKey; }

// Runs each test once for every row, on a page that has its settings path and has loaded the
// default settings.
class ColorRowTest : public ::testing::TestWithParam<TRowCase> {
protected:
  void SetUp() override {
    Settings.SaveSettings = false; // the pick writes whatever cbSet says
    Page.SetIniPath(IniPath);
    Page.LoadFrom(Settings);
  }
  QPushButton* Button() { return Page.findChild<QPushButton*>(GetParam().Button); }
  QLabel* HexLabel() { return Page.findChild<QLabel*>(GetParam().HexLabel); }

  TFakeMessages Messages;
  TTempFolder Folder;
  // Uses Folder and so must be declared after it, since members are initialised in the order of
  // their declaration.
  std::string IniPath = Folder.File("lorvane.ini");
  TAlbumSettings Settings;
  THtmlColorPage Page;
};

TEST_P(ColorRowTest, PickShowsAndWritesOnlyItsRow) {
  TAlbumSettings copy = Settings;
  // The colour the page was loaded with, which the colour dialog must offer as its start.
  const TPageColor before = ColorField(copy, GetParam().Slot);
  Messages.ColorAnswer = QColor(0x12, 0x34, 0xAB);
  // findChild returns null for an unknown name, and the click below would then crash the test
  // program.
  ASSERT_NE(Button(), nullptr);
  Button()->click();

  ASSERT_EQ(Messages.ColorStarts.size(), 1u);
  // Takes the number apart into red, green and blue, from the lowest byte up.
  EXPECT_EQ(Messages.ColorStarts[0], QColor(before.Value & 0xFF, (before.Value >> 8) & 0xFF, before.Value >> 16));
  EXPECT_EQ(HexLabel()->text(), "#1234AB");
  auto* swatch = Page.findChild<QWidget*>(GetParam().Swatch);
  EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(0x12, 0x34, 0xAB));
  // The bytes of the picked 12 34 AB in reverse order.
  EXPECT_EQ(Page.Color(GetParam().Slot).Value, 0xAB3412);

  const TIniFile ini(IniPath);
  // The file holds the number in decimal, here 11219986, next to the hex text under the row's
  // second key.
  EXPECT_EQ(ini.ReadRaw("Color", GetParam().ValueKey), std::to_string(0xAB3412));
  EXPECT_EQ(ini.ReadRaw("Color", GetParam().HexKey), "#1234AB");
  // Relies on the slots being numbered 0 to 6. ReadRaw tells an absent key from a stored one, so a
  // default written to another row would be noticed too.
  for (int i = 0; i < 7; ++i) {
    if (i == GetParam().Slot) continue;
    EXPECT_FALSE(ini.ReadRaw("Color", ColorValueKey(static_cast<TColorSlot>(i))).has_value());
    EXPECT_FALSE(ini.ReadRaw("Color", ColorHexKey(static_cast<TColorSlot>(i))).has_value());
  }

  TAlbumSettings stored;
  Page.StoreTo(stored);
  EXPECT_EQ(ColorField(stored, GetParam().Slot).Hex, "#1234AB");
  EXPECT_EQ(ColorField(stored, GetParam().Slot).Value, 0xAB3412);
}

// An empty answer stands for a cancelled dialog. The dialog was opened once, the label stays, and
// no settings file comes into being, so loading the page doesn't write one either.
TEST_P(ColorRowTest, CancelledPickChangesNothing) {
  const std::string hexBefore = HexLabel()->text().toStdString();
  Messages.ColorAnswer.reset();
  Button()->click();
  EXPECT_EQ(Messages.ColorStarts.size(), 1u);
  EXPECT_EQ(HexLabel()->text().toStdString(), hexBefore);
  EXPECT_EQ(FileBytes(IniPath), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColorRowTest,
    ::testing::Values(TRowCase{csBack, "btnBkColor", "spBkColor", "stBkColor", "Back", "BackRGB"},
                      TRowCase{csText, "btnTextColor", "spTextColor", "stTextColor", "Text", "TextRGB"},
                      TRowCase{csComment, "btnCommentColor", "spCommentColor", "stCommentColor", "Comment",
                               "CommentRGB"},
                      TRowCase{csTable, "btnTableColor", "spTableColor", "stTableColor", "Table", "TableRGB"},
                      TRowCase{csTableBk, "btnTableBkColor", "spTableBkColor", "stTableBkColor", "TableBk",
                               "TableBkRGB"},
                      TRowCase{csInfo, "btnInfoColor", "spInfoColor", "stInfoColor", "Info", "InfoRGB"},
                      TRowCase{csPerson, "btnPersonColor", "spPersonColor", "stPersonColor", "Person",
                               "PersonRGB"}));

// For tests that concern several rows or the sample panel; they reach the widgets through the
// page's members and not by name.
class ColorPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    Page.SetIniPath(IniPath);
    Page.LoadFrom(Settings);
  }
  // The answer has to be set before the click, because the click asks for the colour and handles
  // it before it returns.
  void Pick(QPushButton* button, QColor c) {
    Messages.ColorAnswer = c;
    button->click();
  }
  // Swatches and panels show their colour through the Window role of the palette, sample labels
  // theirs through WindowText.
  static QColor Back(QWidget* w) { return w->palette().color(QPalette::Window); }
  static QColor Text(QWidget* w) { return w->palette().color(QPalette::WindowText); }

  TFakeMessages Messages;
  TTempFolder Folder;
  std::string IniPath = Folder.File("lorvane.ini");
  TAlbumSettings Settings;
  THtmlColorPage Page;
};

TEST_F(ColorPageTest, PureRedInTheBackgroundRowStores255) {
  Pick(Page.btnBkColor, QColor(255, 0, 0));
  EXPECT_EQ(Page.stBkColor->text(), "#FF0000");
  // The fallback of -1 makes a missing key fail the test.
  EXPECT_EQ(TIniFile(IniPath).ReadInteger("Color", "Back", -1), 255);
}

// Number and hex text are loaded as two separate values: the swatch follows the number, the label
// the text, and loading doesn't bring them into line. Here that gives a red swatch beside #00FF00.
TEST_F(ColorPageTest, DisagreeingHalvesStayAsLoadedUntilAPick) {
  Settings.BackColor = {255, "#00FF00"};
  Page.LoadFrom(Settings);
  EXPECT_EQ(Back(Page.spBkColor), QColor(255, 0, 0));
  EXPECT_EQ(Page.stBkColor->text(), "#00FF00");
}

TEST_F(ColorPageTest, SampleTakesTheSwatchColoursOnlyOnView) {
  // The colours before any pick, kept to show that the picks alone don't reach the sample.
  const QColor face = Back(Page.plSample);
  const QColor text = Text(Page.lbSample1);
  EXPECT_EQ(Back(Page.plTable1), QColor(Qt::white));
  EXPECT_EQ(Back(Page.plTable2), QColor(Qt::white));

  // Both arrays are in slot order, so colours[csText] is what the text button picked. The colours
  // all differ, so a sample part wired to the wrong row would show.
  const QColor colours[7] = {QColor(1, 2, 3),    QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90),
                             QColor(100, 110, 120), QColor(130, 140, 150), QColor(160, 170, 180)};
  QPushButton* buttons[7] = {Page.btnBkColor,    Page.btnTextColor, Page.btnCommentColor, Page.btnTableColor,
                             Page.btnTableBkColor, Page.btnInfoColor, Page.btnPersonColor};
  for (int i = 0; i < 7; ++i) Pick(buttons[i], colours[i]);

  // Picking alone leaves the sample as it was.
  EXPECT_EQ(Back(Page.plSample), face);
  EXPECT_EQ(Text(Page.lbSample1), text);
  EXPECT_EQ(Back(Page.plTable1), QColor(Qt::white));

  Page.btnSample->click();
  EXPECT_EQ(Back(Page.plSample), colours[csBack]);
  EXPECT_EQ(Text(Page.lbSample1), colours[csText]);
  EXPECT_EQ(Text(Page.lbSample2), colours[csComment]);
  EXPECT_EQ(Back(Page.plTableColor), colours[csTable]);
  // The table background goes to both panels, while the table colour goes to plTableColor alone.
  EXPECT_EQ(Back(Page.plTable1), colours[csTableBk]);
  EXPECT_EQ(Back(Page.plTable2), colours[csTableBk]);
  EXPECT_EQ(Text(Page.lbSample3), colours[csInfo]);
  EXPECT_EQ(Text(Page.lbSample4), colours[csPerson]);

  // A later pick waits for the next press.
  Pick(Page.btnBkColor, QColor(9, 9, 9));
  // Still the first pick: the sample copies the colours at the press and doesn't follow the
  // swatches.
  EXPECT_EQ(Back(Page.plSample), colours[csBack]);
  Page.btnSample->click();
  EXPECT_EQ(Back(Page.plSample), QColor(9, 9, 9));
}

// The texts are compared with literals and not with the basic page itself, so a change of wording
// there has to be repeated here. The &W in the button's caption marks its shortcut letter.
TEST_F(ColorPageTest, SampleLabelsNameTheLinesAsTheBasicPageDoes) {
  EXPECT_EQ(Page.lbSample1->text(), "タイトル");
  EXPECT_EQ(Page.lbSample2->text(), "コメント");
  EXPECT_EQ(Page.lbSample3->text(), "画像情報");
  EXPECT_EQ(Page.lbSample4->text(), "作成者情報");
  EXPECT_EQ(Page.btnSample->text(), "表示(&W)");
}

TEST_F(ColorPageTest, FailedWriteIsReportedAndTheRowShowsTheColour) {
  // A settings file whose folder is a plain file cannot be written.
  const std::string blocker = Folder.File("blocker");
  { std::ofstream(blocker) << "x"; }
  Page.SetIniPath(blocker + "/lorvane.ini");
  Pick(Page.btnTextColor, QColor(0, 0, 255));
  // The row keeps the picked colour although nothing was stored; a failed write doesn't undo the
  // pick.
  EXPECT_EQ(Page.stTextColor->text(), "#0000FF");
  // One box, although a pick has two keys to write: the user isn't told twice.
  ASSERT_EQ(Messages.Boxes.size(), 1u);
  EXPECT_EQ(Messages.Boxes[0].Kind, TMsgKind::Error);
  EXPECT_EQ(Messages.Boxes[0].Caption, "Lorvex");
  EXPECT_TRUE(Messages.Boxes[0].Text.contains("に書き込めません"));
}

} // namespace
} // namespace lorvane
