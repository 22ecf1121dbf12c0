#include "ImageView.h"

#include <QPainter>

namespace lorvane {

TImageView::TImageView(QWidget *parent) : QLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

void TImageView::paintEvent(QPaintEvent *event) {
  const QPixmap shown = pixmap();
  if (shown.isNull()) {
    QLabel::paintEvent(event);
    return;
  }
  // A disabled label would draw its picture greyed out.
  QPainter painter(this);
  painter.drawPixmap(0, 0, shown);
}

} // namespace lorvane
