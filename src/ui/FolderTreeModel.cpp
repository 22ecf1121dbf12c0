/*
 * Mirrors the folders on disk as a tree of nodes, read one level at a time, and serves it to a Qt
 * view. Each model index carries a raw TNode pointer, so nodes sit in unique_ptrs and keep their
 * address while siblings shift around them. The first rowCount on a folder reads it without
 * signals; later differences go through Refresh, which announces each row it removes or inserts.
 * The watcher's signal arrives with a path, which FolderChangedOnDisk turns back into a node
 * before refreshing it.
 */
#include "FolderTreeModel.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFileInfo>
#include <algorithm>

namespace lorvane {

struct TFolderTreeModel::TNode {
  QString Name;
  TNode *Parent = nullptr;
  // The position in Parent's Children. Indexes are built from it, so each insertion or removal
  // must be followed by Renumber.
  int Row = 0;
  // Set before the disk is read and never cleared: a folder that cannot be read counts as listed
  // and empty until a refresh finds more.
  bool Listed = false;
  // Before it is listed: whether the folder holds any folder (-1: not looked at yet).
  int HoldsFolders = -1;
  // Listed by the expansion under way: the refresh that follows it has nothing new to find.
  bool JustListed = false;
  std::vector<std::unique_ptr<TNode>> Children;

  void Renumber() {
    for (size_t i = 0; i < Children.size(); ++i)
      Children[i]->Row = int(i);
  }
  TNode *Child(const QString &name) const {
    for (const auto &c : Children)
      if (c->Name == name) return c.get();
    return nullptr;
  }
  // The invisible root is no part of a path. "/" already ends in a slash, so "srv" under it gives
  // "/srv", and "photos" under that gives "/srv/photos".
  QString Path() const {
    if (!Parent || !Parent->Parent) return Name; // "/"
    const QString above = Parent->Path();
    return above.endsWith(QChar('/')) ? above + Name : above + QChar('/') + Name;
  }
};

namespace {

// Names as a person reads them: without regard to case, numbers by value.
bool Before(const QString &a, const QString &b) {
  static const QCollator collator = [] {
    QCollator c;
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  const int order = collator.compare(a, b);
  // Names that differ only in case compare equal to the collator; the plain comparison gives them
  // a fixed order. By value, "img2" comes before "img10".
  return order != 0 ? order < 0 : a < b;
}

} // namespace

TFolderTreeModel::TFolderTreeModel(QObject *parent) : QAbstractItemModel(parent), FRoot(new TNode) {
  connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TFolderTreeModel::FolderChangedOnDisk);
  // The invisible root stands for no folder, so it must never be listed from disk.
  FRoot->Listed = true;
  auto top = std::make_unique<TNode>();
  top->Name = QStringLiteral("/");
  top->Parent = FRoot.get();
  FRoot->Children.push_back(std::move(top));
}

TFolderTreeModel::~TFolderTreeModel() = default;

TFolderTreeModel::TNode *TFolderTreeModel::NodeOf(const QModelIndex &index) const {
  return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : FRoot.get();
}

QModelIndex TFolderTreeModel::IndexOfNode(TNode *node) const {
  if (node == FRoot.get()) return QModelIndex();
  return createIndex(node->Row, 0, node);
}

// Reads nothing from disk: a folder's rows can be addressed only after rowCount or IndexOf has
// listed it.
QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex &parent) const {
  const TNode *node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= int(node->Children.size())) return QModelIndex();
  return createIndex(row, 0, node->Children[size_t(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex &child) const {
  if (!child.isValid()) return QModelIndex();
  return IndexOfNode(NodeOf(child)->Parent);
}

int TFolderTreeModel::rowCount(const QModelIndex &parent) const {
  if (parent.column() > 0) return 0;
  TNode *node = NodeOf(parent);
  EnsureListed(node);
  return int(node->Children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex &) const { return 1; }

QVariant TFolderTreeModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return QVariant();
  if (role == Qt::DisplayRole) return NodeOf(index)->Name;
  if (role == Qt::DecorationRole) {
    static const QIcon folder = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    return folder;
  }
  return QVariant();
}

bool TFolderTreeModel::hasChildren(const QModelIndex &parent) const {
  TNode *node = NodeOf(parent);
  if (node->Listed) return !node->Children.empty();
  // The tree offers to open a folder only when there is a folder in it: a look at the first
  // entries, without listing it (which waits until the folder is opened).
  if (node->HoldsFolders < 0)
    node->HoldsFolders = QDirIterator(node->Path(), QDir::AllDirs | QDir::NoDotAndDotDot).hasNext() ? 1 : 0;
  return node->HoldsFolders == 1;
}

// Const because rowCount is; it changes the nodes, not the model's own members.
void TFolderTreeModel::EnsureListed(TNode *node) const {
  if (node->Listed) return;
  node->Listed = true;
  node->JustListed = true;
  for (const QString &name : ListFolders(node->Path())) {
    auto child = std::make_unique<TNode>();
    child->Name = name;
    child->Parent = node;
    node->Children.push_back(std::move(child));
  }
  node->Renumber();
}

QStringList TFolderTreeModel::ListFolders(const QString &path) {
  QStringList names = QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(names.begin(), names.end(), Before);
  return names;
}

// Relies on Children being in Before's order. "b3" among "b1", "b2" and "b10" gets row 2.
int TFolderTreeModel::SortedRow(TNode *parent, const QString &name) const {
  int row = 0;
  while (row < int(parent->Children.size()) && Before(parent->Children[size_t(row)]->Name, name))
    ++row;
  return row;
}

// Parent must be listed already, and row should come from SortedRow, or the order that later
// insertions count on is lost.
void TFolderTreeModel::Insert(TNode *parent, int row, const QString &name) {
  beginInsertRows(IndexOfNode(parent), row, row);
  auto child = std::make_unique<TNode>();
  child->Name = name;
  child->Parent = parent;
  parent->Children.insert(parent->Children.begin() + row, std::move(child));
  parent->Renumber();
  endInsertRows();
}

void TFolderTreeModel::Refresh(const QModelIndex &index) {
  TNode *node = NodeOf(index);
  if (!node->Listed) return;
  // The flag swallows one call only. Callers that know the disk may have changed clear it first,
  // as IndexOf and FolderChangedOnDisk do.
  if (node->JustListed) {
    node->JustListed = false;
    return;
  }
  const QString path = node->Path();
  const QStringList names = ListFolders(path);
  // Gone: neither listed nor a folder any more (a hidden folder shown on request stays).
  for (int row = int(node->Children.size()) - 1; row >= 0; --row) {
    // Rows are visited from the last to the first, so an erased row does not shift those still to
    // be checked.
    TNode *child = node->Children[size_t(row)].get();
    if (names.contains(child->Name) || QFileInfo(child->Path()).isDir()) {
      child->HoldsFolders = -1; // looked at again when the tree next asks
      continue;
    }
    beginRemoveRows(index, row, row);
    // Destroys the node with everything below it; pointers to any of them are dangling from here
    // on.
    node->Children.erase(node->Children.begin() + row);
    node->Renumber();
    endRemoveRows();
  }
  for (const QString &name : names)
    if (!node->Child(name)) Insert(node, SortedRow(node, name), name);
}

// Walks down from "/" one name at a time: "/srv/photos" takes the steps "srv" and "photos", while
// "/" has no steps and gives the top node.
QModelIndex TFolderTreeModel::IndexOf(const QString &path) {
  if (path.isEmpty()) return QModelIndex();
  const QFileInfo info(path);
  if (!info.isDir()) return QModelIndex();
  const QString clean = QDir::cleanPath(info.absoluteFilePath());
  TNode *node = FRoot->Children.front().get();
  for (const QString &part : clean.split(QChar('/'), Qt::SkipEmptyParts)) {
    const QModelIndex at = IndexOfNode(node);
    EnsureListed(node);
    TNode *child = node->Child(part);
    if (!child) {
      // Made since the folder was listed, or hidden: it is shown now that it is asked for.
      node->JustListed = false;
      Refresh(at);
      child = node->Child(part);
      if (!child) {
        // Refresh did not bring it because ListFolders leaves hidden folders out. The whole path
        // was found to be a folder above, so the name is inserted by hand.
        Insert(node, SortedRow(node, part), part);
        child = node->Child(part);
      }
    }
    node = child;
  }
  return IndexOfNode(node);
}

// Unlike IndexOf it never reads the disk: a path below a folder not yet listed is simply not in
// the tree.
TFolderTreeModel::TNode *TFolderTreeModel::FindNode(const QString &path) const {
  TNode *node = FRoot->Children.front().get();
  for (const QString &part : QDir::cleanPath(path).split(QChar('/'), Qt::SkipEmptyParts)) {
    if (!node->Listed) return nullptr;
    node = node->Child(part);
    if (!node) return nullptr;
  }
  return node;
}

// An invalid index has an empty path and is passed over, as is a folder already watched.
void TFolderTreeModel::Watch(const QModelIndex &index) {
  const QString path = FilePath(index);
  if (!path.isEmpty() && !FWatcher.directories().contains(path)) FWatcher.addPath(path);
}

void TFolderTreeModel::Unwatch(const QModelIndex &index) {
  const QString path = FilePath(index);
  if (!path.isEmpty()) FWatcher.removePath(path);
}

void TFolderTreeModel::FolderChangedOnDisk(const QString &path) {
  TNode *node = FindNode(path);
  // The folder has left the tree, so no row could show its changes and the watch is dropped.
  if (!node) {
    FWatcher.removePath(path);
    return;
  }
  // The change may be newer than the first listing; with the flag still set, Refresh would return
  // without looking.
  node->JustListed = false;
  Refresh(IndexOfNode(node));
  // A folder removed and made again under its name is a new folder to the system.
  if (QFileInfo(path).isDir() && !FWatcher.directories().contains(path)) FWatcher.addPath(path);
}

QString TFolderTreeModel::FilePath(const QModelIndex &index) const {
  if (!index.isValid()) return QString();
  return NodeOf(index)->Path();
}

} // namespace lorvane
