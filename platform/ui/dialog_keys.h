// The dialog keyboard beyond Enter, Escape and Tab, the same for every driver:
//
// - Groups: a group starts at the first control and at every control with
//   WS_GROUP, and runs up to the next control with WS_GROUP. With the focus on
//   a control that does not take arrow keys itself (a push button, or no
//   control), Right and Down move the focus to the next enabled, visible
//   control of the group that can hold the focus, Left and Up to the previous
//   one, going round within the group.
// - A list box with the focus takes Up and Left, Down and Right (one item), Page Up, Page Down
//   (one page of visible items), Home, End (first, last item) and typed
//   characters (the next item after the selected one, going round, whose text
//   begins with the character, without regard to case). A change of the
//   selection notifies LBN_SELCHANGE (with LBS_NOTIFY), as a click does.
// - Space presses the focused push button; elsewhere it is the character ' '.
// - A typed character goes to the focused list box (an edit box that takes
//   characters has them from HandleInput, a read-only one takes none); with the
//   focus on a push button or on no control it is a mnemonic: the enabled push
//   button whose '&' marks that character is clicked.
// - The default button's heavy border: on the focused push button, else on the
//   dialog's default button (the one DM_SETDEFID chose, else the one with
//   BS_DEFPUSHBUTTON, else the push button IDOK), else on none.
#pragma once

#include "ui/driver.h"
#include "ui/window.h"

namespace ui {

// Whether an input kind is one of the keys handled here.
bool IsDialogKey(Input::Kind kind);
// Handles one such key (or a typed character) in a running, enabled dialog.
void HandleDialogKey(HWND dialog, const Input& input);

// Whether a control can hold the focus: an enabled, visible push button, list
// box or edit box.
bool TakesFocus(const Control& control);

// The id of the push button drawn with the default button's border now, 0 for none.
int DefaultButtonShown(HWND dialog);
// The dialog's default button while no push button has the focus, 0 for none.
int DefaultButton(HWND dialog);

// Items of a list box that one page shows (at least 1): as the driver draws
// the list, else its height without the border in lines of the dialog font.
int ListPageSize(HWND dialog, const Control& list);

// Selects item index of a list box as the user does: the driver and the
// transcript are told and the dialog procedure is notified (LBS_NOTIFY), only
// when the selection changes.
void SelectListItemByKey(HWND dialog, Control& list, int index);

}  // namespace ui
