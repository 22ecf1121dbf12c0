#pragma once
// The multi-select file list: a view of a TFileListModel. Click() fires for a mouse click
// on an entry and for a change of the current entry or the selection by keyboard, not for
// selections made by the program.
//
// The selected entries are dragged to a new place within the list, a line between two
// entries showing where; the model moves them. Whatever reorders the list, its current
// entry stays in view.
#include <QListView>

namespace lorvane {

class TFileListBox : public QListView {
  Q_OBJECT
public:
  explicit TFileListBox(QWidget *parent = nullptr);

  void setModel(QAbstractItemModel *model) override;
  // The row a drop at this point of the viewport goes before: Count() below the last entry.
  virtual int DropRow(QPoint at) const;

signals:
  void Click();
  // Alt+Up, Alt+Down, Alt+Home, Alt+End.
  void MoveUpKey();
  void MoveDownKey();
  void MoveTopKey();
  void MoveBottomKey();
  // Ctrl+Z.
  void UndoKey();

protected:
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void ShowCurrent();
};

} // namespace lorvane
