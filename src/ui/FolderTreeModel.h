#pragma once
// The folder tree's model: folders only, under one top node "/". Each folder is listed on
// the tree's own thread the first time anyone asks how many children it has, so a stored
// folder can be expanded and scrolled into view before the window is first painted, and
// rows never arrive later to push the selected folder out of view. That first listing sends
// no insert signals: nobody has seen the rows before, and a tree that expands a folder must
// not get rows inserted under it while it lays the folder out (it then loses its current
// row). Later changes on disk arrive through Refresh, from the watch on the folders shown
// expanded.
#include <QAbstractItemModel>
#include <QFileSystemWatcher>
#include <memory>
#include <vector>

namespace lorvane {

class TFolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TFolderTreeModel(QObject *parent = nullptr);
  ~TFolderTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

  // The node of an absolute folder path, listing every level on the way; a hidden folder
  // named by the path is shown too. Invalid when the path names no folder.
  QModelIndex IndexOf(const QString &path);
  // The absolute path of a node; "" for an invalid index.
  QString FilePath(const QModelIndex &index) const;
  // Lists a listed folder again: folders created since appear, folders removed go.
  void Refresh(const QModelIndex &index);
  // The folder is shown expanded: its changes on disk show in the tree until it is collapsed.
  void Watch(const QModelIndex &index);
  void Unwatch(const QModelIndex &index);
  QStringList WatchedFolders() const { return FWatcher.directories(); }
  // A watched folder changed on disk: it is listed again when it is still in the tree.
  void FolderChangedOnDisk(const QString &path);

private:
  struct TNode;
  TNode *NodeOf(const QModelIndex &index) const;
  QModelIndex IndexOfNode(TNode *node) const;
  // The folder's child folders on disk, in the tree's order.
  static QStringList ListFolders(const QString &path);
  // Lists a folder that was never listed, silently (see the top of this file).
  void EnsureListed(TNode *node) const;
  // The node of a path already in the tree; nullptr when it is not.
  TNode *FindNode(const QString &path) const;
  void Insert(TNode *parent, int row, const QString &name);
  int SortedRow(TNode *parent, const QString &name) const;

  std::unique_ptr<TNode> FRoot; // invisible; its one child is "/"
  QFileSystemWatcher FWatcher;
};

} // namespace lorvane
