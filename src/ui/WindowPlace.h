#pragma once
// Where a window goes on the screen: wholly inside the screen's available area, and no
// larger than it, whatever place and size were stored.
#include <QRect>

class QScreen;

namespace lorvane {

// The frame moved (and shrunk where it must be) to lie inside area. A frame that fits is
// returned as it is.
QRect FitIntoArea(const QRect &frame, const QRect &area);

// The screen a stored frame belongs to: the one holding its centre, else its top-left
// corner, else the primary screen.
QScreen *ScreenForFrame(const QRect &frame);

} // namespace lorvane
