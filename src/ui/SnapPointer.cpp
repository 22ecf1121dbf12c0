/*
 * Centres an option dialog, focuses OK and, when asked, moves the pointer there afterwards.
 */
#include "SnapPointer.h"

#include <QCursor>
#include <QScreen>
#include <QWidget>

#include "DialogFit.h"

namespace lorvane {

void SnapPointerToOK(QWidget *okButton) {
  if (!okButton) return;
  QCursor::setPos(okButton->mapToGlobal(QPoint(okButton->width() / 2, okButton->height() / 2)));
}

void PlaceOptionDialog(QWidget *dialog, QWidget *okButton, bool snap) {
  if (QScreen *s = dialog->screen()) CentreDialogInArea(*dialog, s->availableGeometry());
  okButton->setFocus();
  // Queued, so the button's position is read when the event loop runs; destroying the button first
  // drops the call.
  if (snap)
    QMetaObject::invokeMethod(
        okButton, [okButton] { SnapPointerToOK(okButton); }, Qt::QueuedConnection);
}

} // namespace lorvane
