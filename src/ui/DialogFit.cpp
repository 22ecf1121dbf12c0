/*
 * Fits and places dialogs by their outer frame, not by their contents alone. FitDialogIntoArea
 * does the work: it takes FrameMargins off the area, cuts the size to what remains and moves the
 * frame inside. CentreDialogInArea wraps it around a move, and KeepOnScreen hangs an event filter
 * on the dialog that runs it on show and again once the margins differ from those last used. A
 * body made by ScrolledBody is found by its type, which earns a shortened dialog the width of a
 * scroll bar.
 */
#include "DialogFit.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "WindowPlace.h"

namespace lorvane {

namespace {

class TBodyScroll : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  // QScrollArea caps its own hint, which would open a large body scrolled even on a roomy screen.
  QSize sizeHint() const override {
    return widget() ? widget()->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth())
                    : QScrollArea::sizeHint();
  }
};

// Refits its dialog when it shows, and when its frame turns out to differ from the estimate.
class TScreenKeeper : public QObject {
public:
  explicit TScreenKeeper(QWidget &dialog) : QObject(&dialog), FDialog(dialog) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != &FDialog) return false;
    switch (event->type()) {
    case QEvent::Show:
      Fit();
      // A dialog that sizes itself as it shows (a message box) is fitted again after that.
      QMetaObject::invokeMethod(
          this, [this] { Fit(); }, Qt::QueuedConnection);
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // Fit itself moves and resizes the dialog and so comes back here; FFittedWith, set before
      // that, ends the recursion while the margins stay equal.
      if (FDialog.isVisible() && FrameMargins(FDialog) != FFittedWith) Fit();
      break;
    default:
      break;
    }
    return false;
  }

private:
  void Fit() {
    FFittedWith = FrameMargins(FDialog);
    if (QScreen *screen = FDialog.screen()) FitDialogIntoArea(FDialog, screen->availableGeometry());
  }
  QWidget &FDialog;
  QMargins FFittedWith;
};

} // namespace

QScrollArea *ScrolledBody(QWidget *body, QWidget *parent) {
  auto *area = new TBodyScroll(parent);
  area->setObjectName(QStringLiteral("sbBody"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(body);
  return area;
}

QMargins FrameMargins(const QWidget &dialog) {
  const QRect frame = dialog.frameGeometry(), inner = dialog.geometry();
  if (dialog.isVisible() && frame != inner)
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
  const int border = 4;
  const int title = std::max(24, dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  return QMargins(border, title + border, border, border);
}

void FitDialogIntoArea(QWidget &dialog, const QRect &area) {
  if (area.isEmpty()) return;
  const QMargins frame = FrameMargins(dialog);
  // With the smallest estimate (border 4, title 24) the margins are 28 above and 4 below, so an
  // area 600 high leaves 568.
  const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
  QSize size = dialog.isVisible() ? dialog.size() : dialog.sizeHint().expandedTo(dialog.size());
  if (size.height() > room.height()) {
    size.setHeight(room.height());
    // The body scrolls now, and its bar takes room beside it.
    if (dialog.findChild<TBodyScroll *>())
      size.setWidth(size.width() + dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }
  size.setWidth(std::min(size.width(), room.width()));
  // Equal limits mean a fixed size, which would override the resize: they are lifted first and set
  // again at the new size.
  const bool fixed = dialog.minimumSize() == dialog.maximumSize();
  if (fixed) {
    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  dialog.resize(size);
  if (fixed) dialog.setFixedSize(dialog.size());
  // A top-level widget's position is its frame's.
  const QRect placed = FitIntoArea(QRect(dialog.pos(), dialog.size().grownBy(frame)), area);
  if (placed.topLeft() != dialog.pos()) dialog.move(placed.topLeft());
}

void CentreDialogInArea(QWidget &dialog, const QRect &area) {
  FitDialogIntoArea(dialog, area);
  const QSize outer = dialog.size().grownBy(FrameMargins(dialog));
  dialog.move(area.center() - QRect(QPoint(), outer).center());
  FitDialogIntoArea(dialog, area);
}

// The filter is the dialog's child and is deleted with it.
void KeepOnScreen(QWidget &dialog) { dialog.installEventFilter(new TScreenKeeper(dialog)); }

} // namespace lorvane
