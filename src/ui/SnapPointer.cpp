#include "SnapPointer.h"

#include <QCursor>
#include <QWidget>

namespace lorvane {

void SnapPointerToOK(QWidget* okButton) {
  if (!okButton) return;
  QCursor::setPos(okButton->mapToGlobal(QPoint(okButton->width() / 2, okButton->height() / 2)));
}

} // namespace lorvane
