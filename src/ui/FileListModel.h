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

  // Replaces every entry with these file names, in this order.
  void SetFiles(const std::vector<std::string> &names);
  // The folder's items, each with a still's motion (FolderItems.h); none selected.
  void SetItems(const std::vector<TListEntry> &items);
  void Clear() { SetFiles({}); }
  // Moves one entry from row `from` to row `to`; false when either is out of range.
  bool Move(int from, int to);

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
