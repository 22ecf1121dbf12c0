// The run host against a recording view: everything a run shows goes through the view.
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "MainRunHost.h"
#include "MainView.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

using test::FileBytes;
using test::TFakeMessages;
using test::TTempFolder;

class TRecordingView : public TMainView {
public:
  void ShowThumbnailPage() override { Calls.push_back("page"); }
  void SetControlsEnabled(bool on) override { Calls.push_back(on ? "enable" : "disable"); }
  void SetStatusText(const QString &text) override { Calls.push_back("status " + text.toStdString()); }
  void SetProgressRange(int min, int max) override {
    Calls.push_back("range " + std::to_string(min) + " " + std::to_string(max));
  }
  void SetProgressPosition(int position) override { Calls.push_back("position " + std::to_string(position)); }
  void SetProgressText(const QString &text) override { Calls.push_back("progress " + text.toStdString()); }
  bool ShowThumbnail(const TThumbnailResult &result, bool withStatus) override {
    EXPECT_FALSE(withStatus); // the status line keeps the file being made
    Calls.push_back("thumbnail " + result.FileName);
    return result.Ok;
  }
  QWidget *DialogOwner() override { return &Window; }
  void Activate() override { Calls.push_back("activate"); }

  QWidget Window;
  std::vector<std::string> Calls;
};

TEST(MainRunHostTest, RunSequenceGoesThroughTheView) {
  TRecordingView view;
  TMainRunHost host(view);
  host.ShowThumbnailPage();
  host.DisableControls();
  host.SetProgressRange(1, 3);
  host.SetStatusText("1 / 3 a.jpg");
  TThumbnailResult result;
  result.FileName = "/p/a.jpg";
  host.ShowThumbnail(result);
  host.SetProgressPosition(0);
  host.ClearStatusText();
  host.EnableControls();
  EXPECT_EQ(view.Calls, (std::vector<std::string>{"page", "disable", "range 1 3", "status 1 / 3 a.jpg",
                                                  "thumbnail /p/a.jpg", "position 0", "status ", "enable"}));
}

TEST(MainRunHostTest, QuestionsBelongToTheViewsWindow) {
  TFakeMessages boxes;
  TRecordingView view;
  TMainRunHost host(view);
  host.ShowNoSelection("none");
  boxes.BoxAnswers = {TMsgButton::No};
  EXPECT_EQ(host.AskReplace("/out/a.jpg"), raNo);
  host.ReportCopyFailure("failed");
  // One box each from ShowNoSelection, AskReplace and ReportCopyFailure.
  ASSERT_EQ(boxes.Parents.size(), 3u);
  for (QWidget *parent : boxes.Parents)
    EXPECT_EQ(parent, &view.Window);
}

// Presses the progress box's Cancel while file `CancelAt` is under way.
class TCancellingHost : public TMainRunHost {
public:
  using TMainRunHost::TMainRunHost;
  void CopyProgress(int index, int count, const std::string &fileName) override {
    TMainRunHost::CopyProgress(index, count, fileName);
    // The base call has to come first, as the box must exist by now; the push button found in it
    // is the dialog's Cancel.
    QPushButton *cancel = CopyProgressBox()->findChild<QPushButton *>();
    // A failed ASSERT returns from this void function, so a missing button is not clicked.
    ASSERT_NE(cancel, nullptr);
    CancelText = cancel->text();
    if (index == CancelAt) cancel->click();
  }
  // Files count from 1. Pressed as file 2 is announced, Cancel leaves one file copied, hence "1 /
  // 3" in the message.
  int CancelAt = 2;
  QString CancelText;
};

TEST(MainRunHostTest, CopyProgressCancelStopsBetweenFilesAndSaysWhatWasCopied) {
  TFakeMessages boxes;
  TTempFolder temp;
  const std::string from = temp.File("from"), to = temp.File("to");
  std::filesystem::create_directories(from);
  std::filesystem::create_directories(to);
  std::vector<std::string> sources;
  for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
    sources.push_back(from + "/" + name);
    // Each source holds its own name as content, so a finished copy can be told from an empty or
    // wrong one.
    std::ofstream(sources.back()) << name;
  }
  TRecordingView view;
  TCancellingHost host(view);
  // With no delay the box shows at once, however quickly these tiny files are copied.
  host.SetCopyProgressDelay(0);
  host.DisableControls();
  // The result is 0 although a.jpg was copied by then, so it is not the number of files copied.
  EXPECT_EQ(CopyFiles(sources, to, host), 0);
  host.EnableControls();
  EXPECT_EQ(host.CancelText, QStringLiteral("キャンセル"));
  EXPECT_EQ(FileBytes(to + "/a.jpg"), "a.jpg");
  EXPECT_EQ(FileBytes(to + "/b.jpg"), "<missing>");
  EXPECT_EQ(FileBytes(to + "/c.jpg"), "<missing>");
  // The user's own stop is told once, as information and not as a copy failure.
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Kind, TMsgKind::Information);
  EXPECT_EQ(boxes.Boxes[0].Text,
            QStringLiteral("元画像のコピーを中止しました。1 / 3 ファイルをコピーしました。"));
}

TEST(MainRunHostTest, ProgressSaysWhichItemOfHowManyAndTheTimeLeftOnceItCanBeTold) {
  TRecordingView view;
  qint64 now = 0;
  TMainRunHost host(view, [&now] { return now; });
  host.SetProgressRange(1, 4);
  host.SetProgressPosition(1); // nothing done yet
  now = 1000;
  host.SetProgressPosition(2); // one item in a second: too short to tell the rest by
  now = 10000;
  host.SetProgressPosition(3); // two in 10 s: two more take 10 s
  now = 200000;
  host.SetProgressPosition(4); // three in 200 s: the last takes 67 s
  host.SetProgressPosition(0); // the bar empties its words itself
  EXPECT_EQ(view.Calls,
            (std::vector<std::string>{"range 1 4", "progress 1 / 4", "position 1", "progress 2 / 4",
                                      "position 2", "progress 3 / 4 — 残り約 10 秒", "position 3",
                                      "progress 4 / 4 — 残り約 2 分", "position 4", "position 0"}));
}

TEST(MainRunHostTest, TheTimeABoxStaysOpenIsNoPartOfTheRunsTime) {
  TFakeMessages boxes;
  TRecordingView view;
  qint64 now = 0;
  // Every box stays open ten minutes.
  boxes.OnShow = [&now](const TMessageRequest &) { now += 600000; };
  TMainRunHost host(view, [&now] { return now; });
  now = 3000;
  boxes.BoxAnswers = {TMsgButton::Yes};
  host.AskReplace("/out/a.jpg");
  host.ReportCopyFailure("failed");
  host.ShowClosingNotice("notice");
  host.ShowRunProblems("problems");
  now += 500;
  EXPECT_EQ(boxes.Boxes.size(), 4u);
  EXPECT_EQ(host.Clock().Elapsed(), 3500);
}

} // namespace
} // namespace lorvane
