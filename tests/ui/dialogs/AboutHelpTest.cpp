// Help, About and the pointer snap.
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "AboutHelp.h"
#include "ExecutablePath.h"
#include "ImageFolderScan.h"
#include "SnapPointer.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::TFakeMessages;

TEST(AboutHelp, AboutIsAnInformationBoxStartingWithNameAndVersion) {
  TFakeMessages messages;
  ShowAbout(nullptr);
  // ASSERT, so that the test stops here instead of indexing an empty list.
  ASSERT_EQ(messages.Boxes.size(), 1u);
  EXPECT_EQ(messages.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(messages.Boxes[0].Caption, "情報");
  EXPECT_EQ(messages.Boxes[0].Buttons, std::vector<TMsgButton>{TMsgButton::Ok});
  // Only the first line is fixed; the rest of the text can change without touching this test.
  EXPECT_EQ(messages.Boxes[0].Text.split('\n').first(), "Lorvane 1.40");
}

TEST(AboutHelp, AboutNamesEveryFormatRead) {
  EXPECT_TRUE(AboutText().split('\n').contains(QString::fromStdString(ImageFormatList())))
      << AboutText().toStdString();
}

// Only a dot in the file name counts as the start of an extension: the one in /opt/v1.40/ stays,
// and .html is added at the end. For English the ending is .en.html.
TEST(AboutHelp, HelpDocumentReplacesTheExtension) {
  EXPECT_EQ(HelpDocumentPathFor("/opt/lorvane/lorvane"), "/opt/lorvane/lorvane.html");
  EXPECT_EQ(HelpDocumentPathFor("/opt/lorvane/Lorvane.exe"), "/opt/lorvane/Lorvane.html");
  EXPECT_EQ(HelpDocumentPathFor("/opt/v1.40/lorvane"), "/opt/v1.40/lorvane.html");
  EXPECT_EQ(HelpDocumentPathFor("/opt/lorvane/lorvane", lgEnglish), "/opt/lorvane/lorvane.en.html");
  EXPECT_EQ(HelpDocumentPathFor("/opt/lorvane/Lorvane.exe", lgEnglish), "/opt/lorvane/Lorvane.en.html");
}

TEST(AboutHelp, HelpOpensTheDocumentBesideTheExecutable) {
  TFakeMessages messages;
  OpenHelp();
  ASSERT_EQ(messages.Opened.size(), 1u);
  // The expected path comes from the function tested above, so this checks which document is asked
  // for and not how its name is formed.
  EXPECT_EQ(messages.Opened[0], HelpDocumentPathFor(QString::fromStdString(ExecutablePath())));
  EXPECT_TRUE(messages.Boxes.empty());
}

TEST(SnapPointer, PutsThePointerOnTheButtonCentre) {
  QDialog dialog;
  auto *button = new QPushButton("OK", &dialog);
  auto *layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(37, 23, 11, 5);
  layout->addWidget(button);
  dialog.move(100, 60);
  dialog.show();
  QCoreApplication::processEvents();
  SnapPointerToOK(button);
  EXPECT_EQ(QCursor::pos(), button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2)));
  EXPECT_NE(QCursor::pos(), QPoint(button->width() / 2, button->height() / 2));
}

} // namespace
} // namespace lorvane
