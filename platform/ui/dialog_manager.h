// The dialog manager's state, shared by the files of the ui layer: the modal
// dialogs that are running, the program's message queue and the handling of a
// piece of user input. Not for the reader's code, which uses user.h.
#pragma once

#include <vector>

#include "ui/driver.h"
#include "ui/window.h"

namespace ui {

// The modal dialogs now running, outermost first; the last one is active.
const std::vector<HWND>& RunningDialogs();
// The active (innermost) dialog, or null.
HWND ActiveDialog();
// Whether window is a dialog that is running (created and not yet destroyed).
bool IsRunningDialog(HWND window);

// Sends a message to a dialog's procedure, with the default handling of the
// messages that the procedure leaves alone (WM_CLOSE). 0 for a window that is
// not running.
LRESULT SendToDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// What the dialog manager does with one piece of user input: focus, Enter,
// Escape, Tab, Close, clicks and list selections, the arrow keys and typed
// characters (dialog_keys.h), as WM_COMMAND messages to the dialog's procedure. Input for a window
// that is not running or is disabled is dropped.
void HandleInput(const Input& input);

// Moves the focus to a control of the dialog (0: none) and tells the driver;
// an edit control that gets the focus notifies EN_SETFOCUS, a list box
// LBN_SETFOCUS, before the driver and the transcript learn of the new focus
// (and of the default button that the procedure chose meanwhile).
void SetFocusTo(HWND dialog, int id);

// DM_SETDEFID: makes push button 'id' the dialog's default button.
void SetDefaultButton(HWND dialog, int id);

// Sets the selection of an edit control (characters of its text, kept within
// it), tells the driver and writes "textsel" when it changed.
void SetEditSelection(HWND dialog, Control& control, int start, int end);

// Writes "items" for every list box of a shown dialog whose items changed
// since the last time; the dialog manager calls it before it waits for input.
void ReportChangedLists();

// The user (or the window system) moved a window: its client area now starts
// at x, y on the screen. Its rectangles follow, keeping their sizes, so that
// GetWindowRect and the dialogs it owns see the real place; the driver, which
// made the move, is not told again.
void WindowMovedTo(HWND window, int x, int y);

// Pixels of a length in dialog units, rounded as MulDiv(units, base, 4 or 8).
int DialogUnitsToPixels(int units, int base, int per);

// The message boxes and beeps of message_box.h, shown through the driver
// (the driver table puts them in place).
void InstallMessageBoxHandlers();

// Keeps a running dialog disabled while a message box or a dialog it owns is
// up: disabled when made, enabled again by End (at the latest when it goes out
// of scope) if it still runs. Nothing for no owner or one disabled already.
class OwnerDisabled {
  public:
    OwnerDisabled(HWND owner, Driver& driver);
    ~OwnerDisabled() { End(); }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;
    void End();

  private:
    HWND owner_;
    Driver& driver_;
};

// The transcript events of dialogs.
void WriteDialogShown(HWND dialog);
void WriteDialogEnded(HWND dialog);
void WriteTextSelection(HWND dialog, const Control& control);
void WriteListItems(HWND dialog, const Control& control);
void WriteFocus(HWND dialog);
// "enable" when a control of a shown dialog is enabled or disabled.
void WriteEnabled(HWND dialog, const Control& control);
// "selchange" when a list box's selection changes in a shown dialog.
void WriteSelectionChanged(HWND dialog, const Control& list);
// "focus" when the focus moves to another button of a message box (no template,
// the button's answer as id).
void WriteMessageBoxFocus(int answer);

}  // namespace ui
