// The desktop driver's side of assistive technology (Qt accessibility, which
// AT-SPI carries to screen readers on Linux): a dialog is reported with the
// dialog role and its caption as name, its controls as children in template
// order (the tab order); icons are graphics, frames panels; a message box is
// an alert whose description is its text. Every control's widget carries the
// name that control_names.h gives it. The focus that a screen reader follows
// is the widgets' focus, which the driver keeps on the dialog manager's.
#pragma once

#include "ui/window.h"

namespace ui::qt {

// Puts the program's accessibility interfaces in place (once).
void InstallAccessibility();

// Gives every control widget of the dialog its accessible name, anew after
// a change of a caption or a control's text.
void ApplyAccessibleNames(HWND window);

}  // namespace ui::qt
