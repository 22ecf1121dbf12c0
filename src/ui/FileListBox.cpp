#include "FileListBox.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "FileListModel.h"

namespace lorvane {

TFileListBox::TFileListBox(QWidget *parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true); // keeps a list of several hundred names quick to fill
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Dragging moves within the list only; files dragged in from outside go to the window.
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(true);
}

void TFileListBox::setModel(QAbstractItemModel *model) {
  if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
  QListView::setModel(model);
  if (!model) return;
  // After the layout change the view has its new rows; the scroll waits for them.
  connect(model, &QAbstractItemModel::layoutChanged, this, &TFileListBox::ShowCurrent, Qt::QueuedConnection);
  connect(model, &QAbstractItemModel::rowsMoved, this, &TFileListBox::ShowCurrent, Qt::QueuedConnection);
}

void TFileListBox::ShowCurrent() {
  if (currentIndex().isValid()) scrollTo(currentIndex());
}

int TFileListBox::DropRow(QPoint at) const {
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return at.y() < 0 ? 0 : model()->rowCount();
  return visualRect(index).center().y() < at.y() ? index.row() + 1 : index.row();
}

void TFileListBox::mouseReleaseEvent(QMouseEvent *event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) emit Click();
}

// Any key that moved the current entry or changed the selection counts as a click: arrows,
// paging, Space, Ctrl+A, typing the start of a name.
void TFileListBox::keyPressEvent(QKeyEvent *event) {
  if (event->modifiers() == Qt::AltModifier) {
    switch (event->key()) {
    case Qt::Key_Up:
      emit MoveUpKey();
      return;
    case Qt::Key_Down:
      emit MoveDownKey();
      return;
    case Qt::Key_Home:
      emit MoveTopKey();
      return;
    case Qt::Key_End:
      emit MoveBottomKey();
      return;
    default:
      break;
    }
  }
  if (event->matches(QKeySequence::Undo)) {
    emit UndoKey();
    return;
  }
  const QModelIndex current = currentIndex();
  const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  QListView::keyPressEvent(event);
  const QModelIndexList now = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  if (currentIndex() != current || now != selected) emit Click();
}

void TFileListBox::dragEnterEvent(QDragEnterEvent *event) {
  if (TFileListModel::DraggedRows(event->mimeData()).empty()) {
    event->ignore(); // files from outside: the window opens them
    return;
  }
  QListView::dragEnterEvent(event);
}

void TFileListBox::dragMoveEvent(QDragMoveEvent *event) {
  if (TFileListModel::DraggedRows(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  QListView::dragMoveEvent(event); // draws the line where the entries go
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TFileListBox::dropEvent(QDropEvent *event) {
  const std::vector<int> rows = TFileListModel::DraggedRows(event->mimeData());
  auto *list = qobject_cast<TFileListModel *>(model());
  if (rows.empty() || !list) {
    event->ignore();
    return;
  }
  list->MoveRows(rows, DropRow(event->position().toPoint()));
  // The model has moved them; the drag itself removes nothing (the model removes no rows).
  event->setDropAction(Qt::MoveAction);
  event->accept();
  setState(NoState);
  stopAutoScroll();
  viewport()->update();
}

} // namespace lorvane
