/*
 * Turns key presses into focus moves or an answer for a message box whose buttons are fixed when
 * it is built.
 */
#include "ui/message_box_keys.h"

namespace ui {

MessageBoxKeys::MessageBoxKeys(UINT style) {
    if ((style & MB_TYPEMASK) == MB_YESNO)
        buttons_ = {IDYES, IDNO};
    else
        buttons_ = {IDOK};
}

int MessageBoxKeys::press(Input::Kind key, bool shift) {
    const std::size_t n = buttons_.size();
    switch (key) {
        case Input::KeyLeft:
        case Input::KeyUp:
            // Adding n before subtracting keeps the unsigned index from wrapping below zero: with
            // two buttons and focus 0, (0 + 2 - 1) % 2 gives 1.
            focus_ = (focus_ + n - 1) % n;
            return 0;
        case Input::KeyRight:
        case Input::KeyDown:
            focus_ = (focus_ + 1) % n;
            return 0;
        case Input::KeyTab:
            focus_ = shift ? (focus_ + n - 1) % n : (focus_ + 1) % n;
            return 0;
        case Input::KeyEnter:
        case Input::KeySpace:
            return buttons_[focus_];
        case Input::KeyEscape:
            return n == 1 ? buttons_[0] : 0;
        default:
            return 0;
    }
}

}  // namespace ui
