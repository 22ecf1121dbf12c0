// The real message box: every question can be left by Esc or its close box.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "MessageBoxes.h"

namespace lorvane {
namespace {

struct TEscapeCase {
  const char *Name;
  std::vector<TMsgButton> Buttons;
  TMsgButton WayOut;
  const char *Text = "?";
};

class MessageBoxEscapeTest : public testing::TestWithParam<TEscapeCase> {};

TEST_P(MessageBoxEscapeTest, EscAndTheCloseBoxAnswerTheWayOut) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Esc" : "close box");
    TBuiltBox built = BuildMessageBox(
        nullptr, TMessageRequest{TMsgKind::Confirmation, "確認", GetParam().Text, GetParam().Buttons});
    built.Box->show();
    if (byKey) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(built.Box.get(), &esc);
    } else {
      QCloseEvent close;
      QCoreApplication::sendEvent(built.Box.get(), &close);
    }
    EXPECT_EQ(built.Answer(), GetParam().WayOut);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxEscapeTest,
    testing::Values(TEscapeCase{"ReplaceQuestion",
                                {TMsgButton::Yes, TMsgButton::YesToAll, TMsgButton::No, TMsgButton::Cancel},
                                TMsgButton::Cancel},
                    TEscapeCase{"OkCancel", {TMsgButton::Ok, TMsgButton::Cancel}, TMsgButton::Cancel},
                    TEscapeCase{"YesNo", {TMsgButton::Yes, TMsgButton::No}, TMsgButton::No},
                    TEscapeCase{"OkOnly", {TMsgButton::Ok}, TMsgButton::Ok},
                    TEscapeCase{"ListedOkCancel",
                                {TMsgButton::Ok, TMsgButton::Cancel},
                                TMsgButton::Cancel,
                                "見出し\r    a.jpg\r    b.jpg"},
                    TEscapeCase{"ListedOkOnly", {TMsgButton::Ok}, TMsgButton::Ok, "見出し\r    a.jpg"}),
    [](const testing::TestParamInfo<TEscapeCase> &info) { return std::string(info.param.Name); });

// Which part of a message goes above the list and which into it.
struct TSplitCase {
  const char *Name;
  const char *Text;
  const char *Lead;
  QStringList Lines;
  const char *Heading;
};

void PrintTo(const TSplitCase &c, std::ostream *os) { *os << c.Name; }

class ListedTextTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(ListedTextTest, SplitsAtTheFirstName) {
  const TSplitCase &c = GetParam();
  const TListedText listed = SplitListedText(QString::fromUtf8(c.Text));
  EXPECT_EQ(listed.Lead, QString::fromUtf8(c.Lead));
  EXPECT_EQ(listed.Lines, c.Lines);
  EXPECT_EQ(listed.Heading, QString::fromUtf8(c.Heading));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ListedTextTest,
    testing::Values(TSplitCase{"NoNames", "一行目\r\n二行目\r三行目", "一行目\n二行目\n三行目", {}, ""},
                    TSplitCase{"Sections",
                               "読めません:\r    a.jpg\r    b.jpg\r\r大きすぎます:\r    c.tif",
                               "読めません:",
                               {"    a.jpg", "    b.jpg", "", "大きすぎます:", "    c.tif"},
                               "読めません:"},
                    TSplitCase{"NoticeAboveTheHeading",
                               "ご注意\r\r小さすぎます:\r    d.jpg",
                               "ご注意\n\n小さすぎます:",
                               {"    d.jpg"},
                               "小さすぎます:"},
                    // A name indented less than a list's names is text.
                    TSplitCase{"TwoSpacesAreText", "見出し\r  e.jpg", "見出し\n  e.jpg", {}, ""}),
    [](const testing::TestParamInfo<TSplitCase> &info) { return std::string(info.param.Name); });

} // namespace
} // namespace lorvane
