// The file list's entries and selection, without any view.
#include <QItemSelectionModel>
#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

#include "FileListModel.h"

namespace lorvane {
namespace {

// Tests TFileListModel by itself, with a plain QItemSelectionModel in place of a view's. Each test
// starts from four files with different first letters, so order and selection can be compared as
// short strings such as "bacd". SetFiles and Move change the list, and Entries joins the list with
// the selection model to give both back in list order.
class FileListModelTest : public testing::Test {
protected:
  FileListModelTest() { List.SetFiles({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}); }

  std::string Order() const {
    std::string order;
    for (int i = 0; i < List.Count(); ++i)
      order += List.FileName(i).substr(0, 1);
    return order;
  }
  std::string SelectedOrder() const {
    std::string order;
    for (const TListEntry &e : List.Entries(Selection))
      if (e.Selected) order += e.FileName.substr(0, 1);
    return order;
  }

  TFileListModel List;
  // Must be declared after List: it is built on the model's address and has to be destroyed before
  // it.
  QItemSelectionModel Selection{&List};
};

TEST_F(FileListModelTest, EntriesKeepTheBytesAndShowReadableNames) {
  // 写真.jpg in CP932 bytes.
  const std::string cp932 = "\x8E\xCA\x90\x5E.jpg";
  List.SetFiles({"plain.jpg", cp932});
  ASSERT_EQ(List.Count(), 2);
  // The stored name keeps the bytes found on disk, since they are what opens the file; decoding is
  // for display.
  EXPECT_EQ(List.FileName(1), cp932);
  EXPECT_EQ(List.ShownName(1), QStringLiteral("写真.jpg"));
  EXPECT_EQ(List.data(List.index(1), Qt::DisplayRole).toString(), QStringLiteral("写真.jpg"));
  // The full name is the tooltip, for names the column cuts short.
  EXPECT_EQ(List.data(List.index(1), Qt::ToolTipRole).toString(), QStringLiteral("写真.jpg"));
  EXPECT_EQ(List.data(List.index(1), TFileListModel::FileNameRole).toByteArray().toStdString(), cp932);
  EXPECT_EQ(List.RowOf(cp932), 1);
  EXPECT_EQ(List.RowOf("gone.jpg"), -1);
}

TEST_F(FileListModelTest, MovedEntryKeepsItsSelection) {
  struct TCase {
    int From, To;
    const char *Order;
  };
  // To is the row where the entry ends up: 0 to 3 takes a out and leaves it last, "bcda".
  const TCase cases[] = {{0, 1, "bacd"}, {2, 1, "acbd"}, {3, 2, "abdc"}, {0, 3, "bcda"}, {3, 0, "dabc"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To));
    // Refilling also drops the selection left by the case before.
    List.SetFiles({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    Selection.select(List.index(c.From), QItemSelectionModel::Select);
    const std::string moved = List.FileName(c.From).substr(0, 1);
    ASSERT_TRUE(List.Move(c.From, c.To));
    EXPECT_EQ(Order(), c.Order);
    EXPECT_EQ(SelectedOrder(), moved);
    EXPECT_TRUE(Selection.isRowSelected(c.To, QModelIndex()));
  }
}

TEST_F(FileListModelTest, MovesOutOfRangeChangeNothing) {
  int moves = 0;
  // Counts signals too, as a view must not be told of a move that did not happen.
  QObject::connect(&List, &QAbstractItemModel::rowsMoved, [&] { ++moves; });
  // In turn: above the first row, past the last (rows end at 3), a source that does not exist, and
  // a move onto itself.
  for (auto [from, to] : {std::pair{0, -1}, {3, 4}, {-1, 0}, {2, 2}})
    EXPECT_FALSE(List.Move(from, to)) << from << " to " << to;
  EXPECT_EQ(Order(), "abcd");
  EXPECT_EQ(moves, 0);
}

TEST_F(FileListModelTest, ReorderTakesTheSelectionCurrentAndMotionAlong) {
  List.SetItems(
      {{"a.jpg", false, ""}, {"b.jpg", false, "b.mov"}, {"c.jpg", false, ""}, {"d.jpg", false, "d.mov"}});
  Selection.setCurrentIndex(List.index(3), QItemSelectionModel::NoUpdate);
  Selection.select(List.index(1), QItemSelectionModel::Select);
  Selection.select(List.index(3), QItemSelectionModel::Select);
  ASSERT_TRUE(List.MoveRows({1, 3}, 0));
  EXPECT_EQ(Order(), "bdac");
  EXPECT_EQ(SelectedOrder(), "bd");
  EXPECT_EQ(Selection.currentIndex().row(), 1);
  const std::vector<TListEntry> entries = List.Entries(Selection);
  EXPECT_EQ(entries[0].Motion, "b.mov");
  EXPECT_EQ(entries[1].Motion, "d.mov");
  EXPECT_EQ(entries[2].Motion, "");
}

TEST_F(FileListModelTest, ReorderThatIsNoneChangesNothing) {
  int changes = 0;
  QObject::connect(&List, &QAbstractItemModel::layoutChanged, [&] { ++changes; });
  for (const std::vector<int> &order :
       std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 1, 2}, {0, 0, 1, 2}, {0, 1, 2, 4}})
    EXPECT_FALSE(List.Reorder(order));
  EXPECT_FALSE(List.MoveRows({2}, 2));
  EXPECT_EQ(Order(), "abcd");
  EXPECT_EQ(changes, 0);
}

TEST_F(FileListModelTest, OnlyThisProcesssDragCarriesRows) {
  std::unique_ptr<QMimeData> data(List.mimeData({List.index(2), List.index(0)}));
  EXPECT_EQ(TFileListModel::DraggedRows(data.get()), (std::vector<int>{2, 0}));
  QMimeData files;
  files.setText("a.jpg");
  EXPECT_TRUE(TFileListModel::DraggedRows(&files).empty());
  EXPECT_TRUE(TFileListModel::DraggedRows(nullptr).empty());
}

TEST_F(FileListModelTest, EntriesFollowListOrderWithTheirSelection) {
  // Row 3 is selected before row 1, yet the result reads "bd": the order is the list's, not that
  // of selecting.
  Selection.select(List.index(3), QItemSelectionModel::Select);
  Selection.select(List.index(1), QItemSelectionModel::Select);
  const std::vector<TListEntry> entries = List.Entries(Selection);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].FileName, "b.jpg");
  EXPECT_TRUE(entries[1].Selected);
  EXPECT_FALSE(entries[2].Selected);
  EXPECT_EQ(SelectedOrder(), "bd");
  // A new folder's files come unselected.
  List.SetFiles({"x.jpg"});
  EXPECT_EQ(SelectedOrder(), "");
}

} // namespace
} // namespace lorvane
