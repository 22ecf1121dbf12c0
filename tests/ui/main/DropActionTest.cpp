// Drops on the window are taken as a copy or a link, never as a move.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

#include "DropAction.h"
#include "Main.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

// Checks the choice of drop action twice: the bare function DropActionFor against a table, then
// the same rule through a real TFormMain. A table row pairs what the source offers and proposes
// with the action expected back, where IgnoreAction stands for a refusal. The window test sends
// enter, move and drop in the order of a real drag and reads the selected folder to see whether
// the drop took effect.
struct TDropCase {
  const char *Name;
  Qt::DropActions Possible;
  Qt::DropAction Proposed;
  Qt::DropAction Taken;
};

// Found by gtest through the namespace of TDropCase, so it must stay beside the struct; without it
// a failure would print the raw bytes of the case.
void PrintTo(const TDropCase &c, std::ostream *os) { *os << c.Name; }

class DropActionTest : public testing::TestWithParam<TDropCase> {};

TEST_P(DropActionTest, TakenAsCopyOrLinkOnly) {
  const TDropCase &c = GetParam();
  EXPECT_EQ(DropActionFor(c.Possible, c.Proposed), c.Taken);
}

const Qt::DropActions kAll = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A proposal that is not offered falls back to something that is: a copy proposed with move and
// link offered ends as a link. With everything offered, a proposed move becomes a copy, so copy is
// preferred to link. The names become parts of test names, so they must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Actions, DropActionTest,
    testing::Values(TDropCase{"CopyProposed", kAll, Qt::CopyAction, Qt::CopyAction},
                    TDropCase{"LinkProposed", kAll, Qt::LinkAction, Qt::LinkAction},
                    TDropCase{"MoveProposedCopyOffered", kAll, Qt::MoveAction, Qt::CopyAction},
                    TDropCase{"MoveProposedLinkOffered", Qt::MoveAction | Qt::LinkAction, Qt::MoveAction,
                              Qt::LinkAction},
                    TDropCase{"OnlyMoveOffered", Qt::MoveAction, Qt::MoveAction, Qt::IgnoreAction},
                    TDropCase{"CopyProposedButNotOffered", Qt::MoveAction | Qt::LinkAction, Qt::CopyAction,
                              Qt::LinkAction},
                    TDropCase{"NothingOffered", Qt::IgnoreAction, Qt::CopyAction, Qt::IgnoreAction}),
    [](const testing::TestParamInfo<TDropCase> &info) { return info.param.Name; });

// Through the window: a file manager that offers a move (Shift held) gets a copy back, and
// one that offers only a move is refused and opens nothing.
TEST(DropOnWindowTest, AMoveIsNeverAccepted) {
  // Declared before the form, so that it and the folder outlive the form.
  test::TFakeMessages boxes;
  test::TTempFolder temp;
  const std::string folder = temp.File("dropped");
  std::filesystem::create_directories(folder);
  TFormMain form(temp.File("lorvane.ini"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder))});
  struct TCase {
    const char *Name;
    Qt::DropActions Offered;
    bool Accepted;
  };
  for (const TCase &c : {TCase{"copy or move", Qt::CopyAction | Qt::MoveAction, true},
                         TCase{"move only", Qt::MoveAction, false}}) {
    SCOPED_TRACE(c.Name);
    // Qt works out the proposed action from the modifiers: Shift asks for a move when the source
    // offers one.
    QDragEnterEvent enter(QPoint(10, 10), c.Offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&form, &enter);
    EXPECT_EQ(enter.isAccepted(), c.Accepted);
    QDragMoveEvent move(QPoint(12, 12), c.Offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&form, &move);
    EXPECT_EQ(move.isAccepted(), c.Accepted);
    QDropEvent drop(QPointF(12, 12), c.Offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&form, &drop);
    EXPECT_EQ(drop.isAccepted(), c.Accepted);
    // The casts give the three events one pointer type; refused events are skipped, as their
    // action does not matter.
    for (const QDropEvent *e : {static_cast<QDropEvent *>(&enter), static_cast<QDropEvent *>(&move), &drop})
      if (e->isAccepted()) EXPECT_NE(e->dropAction(), Qt::MoveAction);
    EXPECT_EQ(form.SelectedFolder() == QString::fromStdString(folder), c.Accepted);
    // Leaves the dropped folder again; otherwise the move-only case would find it still selected
    // and fail the comparison above.
    if (c.Accepted) form.SelectFolder(QString::fromStdString(temp.File("")));
  }
}

} // namespace
} // namespace lorvane
