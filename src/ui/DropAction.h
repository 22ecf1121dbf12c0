#pragma once
// The action the window takes a drop with. A drop only opens what it carries, so the source
// must keep its files: a move would let the dragging program delete the user's photos.
#include <Qt>

namespace lorvane {

// The proposed action when it is a copy or a link the source allows; else a copy, else a
// link; Qt::IgnoreAction when the source offers neither (only a move).
Qt::DropAction DropActionFor(Qt::DropActions possible, Qt::DropAction proposed);

} // namespace lorvane
