// Handing a document to its program: a start that fails, or an opener that ends with an
// error, is noticed; the real message service shows it naming the document.
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "DocumentOpener.h"

namespace lorvane {
namespace {

// Runs the opener and waits, in the event loop, for its outcome.
std::optional<bool> Outcome(const QString &program) {
  std::optional<bool> outcome;
  QEventLoop loop;
  StartOpener(QStringLiteral("/tmp/album/thumbnail.htm"), program, [&](bool ok) {
    outcome = ok;
    loop.quit();
  });
  // Only a guard against a hang: the outcome comes as soon as the program ends.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  return outcome;
}

TEST(DocumentOpener, NoOpenerToStartFails) { EXPECT_EQ(Outcome("/nonexistent/xdg-open"), false); }

TEST(DocumentOpener, OpenerEndingWithAnErrorFails) { EXPECT_EQ(Outcome("false"), false); }

TEST(DocumentOpener, OpenerEndingWellSucceeds) { EXPECT_EQ(Outcome("true"), true); }

TEST(DocumentOpener, TheMessageNamesTheDocument) {
  EXPECT_EQ(OpenFailedText("/tmp/album/thumbnail.htm"),
            "/tmp/album/thumbnail.htm を既定のプログラムで開けませんでした");
}

} // namespace
} // namespace lorvane
