// Start-up: a second instance is refused without touching the settings file.
#include <QApplication>
#include <gtest/gtest.h>

#include "AppIcon.h"

#include "SingleInstance.h"
#include "Startup.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

TEST(StartupTest, SecondInstanceIsRefused) {
  TFakeMessages boxes;
  TTempFolder temp;
  TSingleInstance first(temp.File("lock"));
  ASSERT_FALSE(first.AnotherIsRunning());

  EXPECT_EQ(StartApplication(temp.File("lorvane.ini"), temp.File("lock"), false), 0);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(boxes.Boxes[0].Caption, QStringLiteral("Lorvex"));
  EXPECT_EQ(boxes.Boxes[0].Text, QStringLiteral("アプリケーションは既に起動しています"));
  EXPECT_EQ(FileBytes(temp.File("lorvane.ini")), "<missing>");
}

TEST(StartupTest, FirstInstanceRunsAndSavesAtClose) {
  TFakeMessages boxes;
  TTempFolder temp;
  EXPECT_EQ(StartApplication(temp.File("lorvane.ini"), temp.File("lock"), false), 0);
  EXPECT_TRUE(boxes.Boxes.empty());
  EXPECT_NE(FileBytes(temp.File("lorvane.ini")).find("[HTMLSet]\r\nSet=1\r\n"), std::string::npos);
  // The lock went with the first instance: another start runs.
  TSingleInstance next(temp.File("lock"));
  EXPECT_FALSE(next.AnotherIsRunning());
}

TEST(StartupTest, WindowCarriesTheProgramIcon) {
  // The icon comes from a resource of a static library, which the linker drops unless it
  // is registered: then the icon is empty.
  const QImage drawn = AppIcon().pixmap(32, 32).toImage();
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(qAlpha(drawn.pixel(16, 16)), 255); // the mark is drawn, not a blank square
  TFakeMessages boxes;
  TTempFolder temp;
  EXPECT_EQ(StartApplication(temp.File("lorvane.ini"), temp.File("lock"), false), 0);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

} // namespace
} // namespace lorvane
