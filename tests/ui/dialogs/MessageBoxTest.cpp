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

} // namespace
} // namespace lorvane
