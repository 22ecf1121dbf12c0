#include "FileListModel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QStringList>

#include "ListOrder.h"
#include "TextCodec.h"

namespace lorvane {

namespace {
const QString RowsMime = QStringLiteral("application/x-lorvane-list-rows");
}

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

Qt::ItemFlags TFileListModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList TFileListModel::mimeTypes() const { return {RowsMime}; }

QMimeData *TFileListModel::mimeData(const QModelIndexList &indexes) const {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << QCoreApplication::applicationPid() << qint32(indexes.size());
  for (const QModelIndex &index : indexes)
    out << qint32(index.row());
  auto *data = new QMimeData;
  data->setData(RowsMime, bytes);
  return data;
}

std::vector<int> TFileListModel::DraggedRows(const QMimeData *data) {
  std::vector<int> rows;
  if (!data || !data->hasFormat(RowsMime)) return rows;
  QByteArray bytes = data->data(RowsMime);
  QDataStream in(&bytes, QIODevice::ReadOnly);
  qint64 pid = 0;
  qint32 n = 0;
  in >> pid >> n;
  // Rows of another process's list name other files.
  if (pid != QCoreApplication::applicationPid() || n < 0) return rows;
  for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
    qint32 row = -1;
    in >> row;
    rows.push_back(row);
  }
  return rows;
}

bool TFileListModel::Reorder(const std::vector<int> &order) {
  const int n = Count();
  if (int(order.size()) != n) return false;
  std::vector<int> placeOf(size_t(n), -1);
  bool same = true;
  for (int i = 0; i < n; ++i) {
    const int from = order[size_t(i)];
    if (from < 0 || from >= n || placeOf[size_t(from)] >= 0) return false;
    placeOf[size_t(from)] = i;
    same = same && from == i;
  }
  if (same) return false;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<TEntry> entries;
  entries.reserve(size_t(n));
  for (int from : order)
    entries.push_back(std::move(FEntries[size_t(from)]));
  FEntries = std::move(entries);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex &index : before)
    after.push_back(index.row() < n ? this->index(placeOf[size_t(index.row())]) : QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return true;
}

bool TFileListModel::MoveRows(const std::vector<int> &rows, int before) {
  return Reorder(MovedOrder(Count(), rows, before));
}

std::vector<std::string> TFileListModel::FileNames() const {
  std::vector<std::string> names;
  names.reserve(FEntries.size());
  for (const TEntry &e : FEntries)
    names.push_back(e.FileName);
  return names;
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
