#include "FileListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lorvane {

TFileListBox::TFileListBox(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true); // keeps a list of several hundred names quick to fill
}

void TFileListBox::mouseReleaseEvent(QMouseEvent *event) {
  QListWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint())) emit Click();
}

// Any key that moved the current entry or changed the selection counts as a click: arrows,
// paging, Space, Ctrl+A, typing the start of a name.
void TFileListBox::keyPressEvent(QKeyEvent *event) {
  const int row = currentRow();
  const QList<QListWidgetItem *> selected = selectedItems();
  QListWidget::keyPressEvent(event);
  if (currentRow() != row || selectedItems() != selected) emit Click();
}

} // namespace lorvane
