// The keyboard of a message box: its buttons in a row (OK, or Yes and No),
// the focus on the first one when the box opens. Left, Up and Shift+Tab move
// the focus to the previous button, Right, Down and Tab to the next one, going
// round; Enter and Space press the focused button; Escape ends a box that has
// only OK (a Yes/No box has no Cancel, so Escape does nothing there).
#pragma once

#include <vector>

#include "core/wintypes.h"
#include "ui/driver.h"

namespace ui {

class MessageBoxKeys {
  public:
    explicit MessageBoxKeys(UINT style);

    // Applies a key; gives the answer (IDOK, IDYES, IDNO) when the key ends
    // the box, else 0. Keys that mean nothing to a box are ignored.
    int press(Input::Kind key, bool shift = false);
    // The focused button's answer.
    int focused() const { return buttons_[focus_]; }

  private:
    std::vector<int> buttons_;
    std::size_t focus_ = 0;
};

}  // namespace ui
