#include "FileListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lorvane {

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true); // keeps a list of several hundred names quick to fill
}

void TFileListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (itemAt(event->position().toPoint())) emit Click();
}

void TFileListBox::keyReleaseEvent(QKeyEvent* event) {
  QListWidget::keyReleaseEvent(event);
  switch (event->key()) {
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Space:
    emit Click();
    break;
  default:
    break;
  }
}

} // namespace lorvane
