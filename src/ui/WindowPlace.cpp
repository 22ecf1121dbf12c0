#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace lorvane {

QRect FitIntoArea(const QRect &frame, const QRect &area) {
  if (area.isEmpty()) return frame;
  const QSize size(std::min(frame.width(), area.width()), std::min(frame.height(), area.height()));
  // Past the right or bottom edge first, then the left or top edge wins: the title bar
  // and the left edge are what must stay reachable.
  const int x = std::max(area.left(), std::min(frame.left(), area.left() + area.width() - size.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.top() + area.height() - size.height()));
  return QRect(QPoint(x, y), size);
}

QScreen *ScreenForFrame(const QRect &frame) {
  if (QScreen *s = QGuiApplication::screenAt(frame.center())) return s;
  if (QScreen *s = QGuiApplication::screenAt(frame.topLeft())) return s;
  return QGuiApplication::primaryScreen();
}

} // namespace lorvane
