#pragma once
// Puts the mouse pointer on a dialog's default button, for users who asked for that.
class QWidget;

namespace lorvane {

// Moves the pointer to the centre of the button, in screen coordinates.
void SnapPointerToOK(QWidget* okButton);

} // namespace lorvane
