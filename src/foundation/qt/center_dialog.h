// Placement of every dialog: its font scaled by FontScalePercent, its size by DialogScalePercent but
// never below what its controls need, centred from that final size on the window the main window
// registered (else on the screen), 20 pixels lower, and never past the screen: a form whose
// contents cannot shrink to the screen scrolls them, with its row of OK and Cancel kept in view.
// ScaleDialog scales without moving; the help picture window goes to its saved place. Qt Widgets;
// used by every area's qt library.
#pragma once

class QWidget;

namespace qir8::foundation::qt {

// The main window registers itself here (nullptr: none); dialogs centre on it.
void RegisterMainWindow(QWidget* window);
QWidget* RegisteredMainWindow();

void CenterDialog(QWidget* dialog);
void ScaleDialog(QWidget* dialog);
void PlaceHelpPictureForm(QWidget* form);

}  // namespace qir8::foundation::qt
