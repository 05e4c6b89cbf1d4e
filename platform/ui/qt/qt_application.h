// The QApplication of the desktop driver, made on first use.
#pragma once

namespace ui::qt {

// Makes the program's QApplication unless there is one already. Qt gets the
// program's name only, never its arguments (which are the program's own).
void EnsureApplication();

}  // namespace ui::qt
