#include "FileListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "TextCodec.h"

namespace lorvane {

TFileListBox::TFileListBox(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true); // keeps a list of several hundred names quick to fill
}

namespace {
constexpr int FileNameRole = Qt::UserRole;
} // namespace

void TFileListBox::AddFile(const std::string &name) {
  auto *item = new QListWidgetItem(QString::fromStdString(ReadableName(name)));
  item->setData(FileNameRole, QByteArray(name.data(), qsizetype(name.size())));
  addItem(item);
}

std::string TFileListBox::FileName(const QListWidgetItem *item) {
  const QByteArray bytes = item->data(FileNameRole).toByteArray();
  // An entry added as plain text is its own name.
  if (bytes.isNull()) return item->text().toStdString();
  return bytes.toStdString();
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
