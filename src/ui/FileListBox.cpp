#include "FileListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lorvane {

TFileListBox::TFileListBox(QWidget *parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true); // keeps a list of several hundred names quick to fill
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFileListBox::mouseReleaseEvent(QMouseEvent *event) {
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) emit Click();
}

// Any key that moved the current entry or changed the selection counts as a click: arrows,
// paging, Space, Ctrl+A, typing the start of a name.
void TFileListBox::keyPressEvent(QKeyEvent *event) {
  const QModelIndex current = currentIndex();
  const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  QListView::keyPressEvent(event);
  const QModelIndexList now = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  if (currentIndex() != current || now != selected) emit Click();
}

} // namespace lorvane
