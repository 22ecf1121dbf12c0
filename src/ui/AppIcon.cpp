#include "AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource is compiled into a static library: registered by hand, or the linker leaves
// it out.
static void RegisterIconResource() { Q_INIT_RESOURCE(AppIcon); }

namespace lorvane {

QIcon AppIcon() {
  RegisterIconResource();
  // Rendered here rather than left to Qt's SVG icon plugin, which need not be installed.
  QSvgRenderer renderer(QStringLiteral(":/lorvane/lorvane.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

} // namespace lorvane
