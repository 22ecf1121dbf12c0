#pragma once
// Dialogs that fit the screen they open on, at any scale: never larger than the screen's room
// for windows, title bar and frame included, and wholly inside it. A dialog with more to show
// than that room holds scrolls its body, so that its buttons stay in reach.
#include <QMargins>
#include <QRect>

class QScrollArea;
class QWidget;

namespace lorvane {

// A frameless scroll area around a dialog's body (everything but its buttons). It asks for
// the body's whole size and scrolls only where the dialog is given less.
QScrollArea *ScrolledBody(QWidget *body, QWidget *parent);

// The window frame's width on each side: the real one once the window manager has framed
// the dialog, before that a title bar and a border as most window managers draw them.
QMargins FrameMargins(const QWidget &dialog);

// Shrinks the dialog where its frame would be larger than area (the screen's room for
// windows) and moves the frame inside it. A fixed-size dialog keeps a fixed size, the new one.
void FitDialogIntoArea(QWidget &dialog, const QRect &area);
// Puts the dialog's frame in the middle of area, then fits it there.
void CentreDialogInArea(QWidget &dialog, const QRect &area);

// Fits the dialog into its screen's room whenever it is shown, and once more when the window
// manager has framed it and the frame's real size is known.
void KeepOnScreen(QWidget &dialog);

} // namespace lorvane
