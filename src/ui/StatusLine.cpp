#include "StatusLine.h"

#include <QFontMetrics>

namespace lorvane {

TStatusLine::TStatusLine(QWidget *parent) : QLabel(parent) {
  // Its width comes from the page, never from its text: a long name must not widen the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setMinimumWidth(40);
  setTextFormat(Qt::PlainText);
}

void TStatusLine::SetFullText(const QString &text) {
  FFullText = text;
  setToolTip(text);
  // The line may show less; a screen reader reads all of it.
  setAccessibleName(text);
  Elide();
}

void TStatusLine::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  Elide();
}

void TStatusLine::showEvent(QShowEvent *event) {
  QLabel::showEvent(event);
  Elide();
}

void TStatusLine::Elide() {
  // Until the line is on screen it has no width of its own yet: it holds the whole text.
  const QString shown =
      isVisible() ? fontMetrics().elidedText(FFullText, Qt::ElideMiddle, contentsRect().width()) : FFullText;
  if (shown != text()) setText(shown);
}

} // namespace lorvane
