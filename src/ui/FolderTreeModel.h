#pragma once
// The folder tree's model: folders only, under one top node "/". Each folder is listed on
// the tree's own thread the first time the tree asks for its children, so a stored folder
// can be expanded and scrolled into view before the window is first painted, and rows never
// arrive later to push the selected folder out of view.
#include <QAbstractItemModel>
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
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

  // The node of an absolute folder path, listing every level on the way; a hidden folder
  // named by the path is shown too. Invalid when the path names no folder.
  QModelIndex IndexOf(const QString &path);
  // The absolute path of a node; "" for an invalid index.
  QString FilePath(const QModelIndex &index) const;
  // Lists a listed folder again: folders created since appear, folders removed go.
  void Refresh(const QModelIndex &index);

private:
  struct TNode;
  TNode *NodeOf(const QModelIndex &index) const;
  QModelIndex IndexOfNode(TNode *node) const;
  // The folder's child folders on disk, in the tree's order.
  static QStringList ListFolders(const QString &path);
  void Insert(TNode *parent, int row, const QString &name);
  int SortedRow(TNode *parent, const QString &name) const;

  std::unique_ptr<TNode> FRoot; // invisible; its one child is "/"
};

} // namespace lorvane
