// The desktop driver's message box.
#pragma once

#include <string>

#include "ui/window.h"

namespace ui::qt {

// Shows a modal message box over 'owner' (or over the whole program) and
// gives the button chosen: IDOK, IDYES or IDNO. A null caption is "Error".
int RunMessageBox(HWND owner, const std::string& text, const char* caption, UINT style,
                  bool look3d);

}  // namespace ui::qt
