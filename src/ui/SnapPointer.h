#pragma once
// Puts the mouse pointer on a dialog's default button, for users who asked for that.
class QWidget;

namespace lorvane {

// Moves the pointer to the centre of the button, in screen coordinates.
void SnapPointerToOK(QWidget *okButton);

// An option dialog's first showing: centred on its screen's work area and no larger than it
// (DialogFit.h), the focus on OK, and
// the pointer put on OK once the dialog is on screen when snap is on.
void PlaceOptionDialog(QWidget *dialog, QWidget *okButton, bool snap);

} // namespace lorvane
