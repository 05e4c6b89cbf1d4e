// The keyboard back to the reader when the window that had it is gone and no
// window has it now: on an X display without a window manager, closing the
// picture program's window leaves the keyboard with no window at all, and
// nobody would give it back to the reader's dialog.
#pragma once

namespace ui::qt {

// From now on (on an X display; nothing elsewhere), a few times a second
// while a dialog of the program is shown: when no window has the keyboard,
// the active dialog takes it.
void ReturnOrphanedFocus();

}  // namespace ui::qt
