#pragma once
// The file list's entries, in list order, outside any widget: the file name as the bytes on
// the disk and the name as shown. The selection lives in a selection model over this one,
// so the list, its order and its selection can be read and changed without a view.
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <string>
#include <vector>

#include "ListEntry.h"

namespace lorvane {

class TFileListModel : public QAbstractListModel {
  Q_OBJECT
public:
  // The role that gives an entry's file name as the bytes on the disk (QByteArray).
  static constexpr int FileNameRole = Qt::UserRole;

  explicit TFileListModel(QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // Entries are dragged; the drop goes between them, never onto one.
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  QStringList mimeTypes() const override;
  // The dragged rows, which only this program's own list of this process takes.
  QMimeData *mimeData(const QModelIndexList &indexes) const override;
  // The rows a drag from this list carries; empty for any other drag.
  static std::vector<int> DraggedRows(const QMimeData *data);

  // Replaces every entry with these file names, in this order.
  void SetFiles(const std::vector<std::string> &names);
  // The folder's items, each with a still's motion (FolderItems.h); none selected.
  void SetItems(const std::vector<TListEntry> &items);
  void Clear() { SetFiles({}); }
  // Moves one entry from row `from` to row `to`; false when either is out of range.
  bool Move(int from, int to);
  // Puts the entries in this order: place i takes the entry of row order[i], as ListOrder.h
  // gives it. The selection and the current entry go with their entries. False when the
  // order is no reordering of every row or leaves the list as it is.
  bool Reorder(const std::vector<int> &order);
  // Moves these rows before row `before` (Count() for the end), in their order; false when
  // nothing moves.
  bool MoveRows(const std::vector<int> &rows, int before);
  // The file names in list order.
  std::vector<std::string> FileNames() const;

  int Count() const { return int(FEntries.size()); }
  const std::string &FileName(int row) const { return FEntries[size_t(row)].FileName; }
  const QString &ShownName(int row) const { return FEntries[size_t(row)].Shown; }
  // The row of a file name; -1 when it is not in the list.
  int RowOf(const std::string &fileName) const;

  // The entries in list order with their selection in `selection`.
  std::vector<TListEntry> Entries(const QItemSelectionModel &selection) const;

private:
  struct TEntry {
    std::string FileName;
    QString Shown;
    std::string Motion; // a still's Live Photo movie
  };
  std::vector<TEntry> FEntries;
};

} // namespace lorvane
