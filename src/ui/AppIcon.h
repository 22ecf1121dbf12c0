#pragma once
// The program's icon, drawn from the SVG that is also installed for the desktop entry.
#include <QIcon>

namespace lorvane {

// The mark rendered at the sizes window managers and task bars ask for.
QIcon AppIcon();

} // namespace lorvane
