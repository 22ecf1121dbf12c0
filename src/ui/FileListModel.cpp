#include "FileListModel.h"

#include "TextCodec.h"

namespace lorvane {

TFileListModel::TFileListModel(QObject *parent) : QAbstractListModel(parent) {}

int TFileListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(FEntries.size());
}

QVariant TFileListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(FEntries.size())) return QVariant();
  const TEntry &e = FEntries[size_t(index.row())];
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole: // the whole name where the column cuts it short
    return e.Shown;
  case FileNameRole:
    return QByteArray(e.FileName.data(), qsizetype(e.FileName.size()));
  default:
    return QVariant();
  }
}

void TFileListModel::SetItems(const std::vector<TListEntry> &items) {
  beginResetModel();
  FEntries.clear();
  FEntries.reserve(items.size());
  for (const TListEntry &item : items)
    FEntries.push_back(
        TEntry{item.FileName, QString::fromStdString(ReadableName(item.FileName)), item.Motion});
  endResetModel();
}

void TFileListModel::SetFiles(const std::vector<std::string> &names) {
  beginResetModel();
  FEntries.clear();
  FEntries.reserve(names.size());
  // A name that is not UTF-8 is shown as CP932 where it can be.
  for (const std::string &name : names)
    FEntries.push_back(TEntry{name, QString::fromStdString(ReadableName(name))});
  endResetModel();
}

bool TFileListModel::Move(int from, int to) {
  const int n = Count();
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
  // Qt counts the destination as the row the entry goes before, in the list before the move.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  TEntry moved = std::move(FEntries[size_t(from)]);
  FEntries.erase(FEntries.begin() + from);
  FEntries.insert(FEntries.begin() + to, std::move(moved));
  endMoveRows();
  return true;
}

int TFileListModel::RowOf(const std::string &fileName) const {
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].FileName == fileName) return int(i);
  return -1;
}

std::vector<TListEntry> TFileListModel::Entries(const QItemSelectionModel &selection) const {
  std::vector<TListEntry> entries;
  entries.reserve(FEntries.size());
  for (int i = 0; i < Count(); ++i)
    entries.push_back(
        TListEntry{FileName(i), selection.isRowSelected(i, QModelIndex()), FEntries[size_t(i)].Motion});
  return entries;
}

} // namespace lorvane
