// The windowing operations of the platform layer that the reader calls by
// their platform names: dialogs from named templates, their controls, the
// program's message queue, message boxes and window placement.
#pragma once

#include "core/message_box.h"  // MessageBox, MessageBeep
#include "core/wintypes.h"

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Control and list-box messages (SendDlgItemMessage).
inline constexpr UINT EM_LIMITTEXT = 0x0415;
inline constexpr UINT LB_ADDSTRING = 0x0401;
inline constexpr UINT LB_GETTEXT = 0x040A;
inline constexpr UINT LB_SETCURSEL = 0x0407;
inline constexpr UINT LB_GETCURSEL = 0x0409;
inline constexpr UINT LB_GETCOUNT = 0x040C;
inline constexpr UINT LB_RESETCONTENT = 0x0405;
inline constexpr LRESULT LB_ERR = -1;
// Edit-control selection: wParam the first character, lParam the one after the
// last (EM_GETSEL gives them as MAKELPARAM(start, end)). Values that no
// list-box message shares.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;

// Messages to a dialog (SendMessage): DM_GETDEFID gives the default push
// button's id in the low word and DC_HASDEFID in the high word (0 when the
// dialog has none); DM_SETDEFID makes the push button wParam the default.
inline constexpr UINT DM_GETDEFID = 0x0400;
inline constexpr UINT DM_SETDEFID = 0x0401;
inline constexpr WORD DC_HASDEFID = 0x534B;

// Notification codes, in the high word of WM_COMMAND's lParam.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SETFOCUS = 4;  // sent whatever the list box's style
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_CHANGE = 0x0300;

// Keys that reach the dialog procedure as WM_KEYDOWN (wParam: the virtual
// key), and the modifier keys that GetKeyState reports while it is handled.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_F3 = 0x72;
// The window menu (system menu) items that a dialog adds come as WM_SYSCOMMAND.
inline constexpr UINT WM_SYSCOMMAND = 0x0112;

// GetWindow, GetSystemMetrics, SetWindowPos, PeekMessage.
inline constexpr UINT GW_OWNER = 4;
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// For a program with windows, first of all: from here on its message boxes and
// beeps are the driver's (GLIMMORA_DRIVER, made with the first box or dialog),
// also those before the first dialog. Without it they are the driver's from
// the first dialog on, and before that written to the transcript and
// standard error (message_box.h).
void StartWindowing();
// For a program that cannot do without its windows, before it does anything
// else: where the desktop driver finds no display to open, the program ends
// here, with exit code 1 and one line on standard error that says what was
// tried and that GLIMMORA_DRIVER=script runs without a display.
void RequireDisplay();

// Runs a modal dialog built from the named template (looked up regardless of
// case) with the given owner (disabled while the dialog runs) and procedure;
// gives the value passed to EndDialog, or -1 when the dialog cannot be created.
int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);

void SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buf, int size);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
int GetDlgItemText(HWND dialog, int id, char* buf, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// A message to a running dialog: DM_GETDEFID and DM_SETDEFID are the dialog
// manager's, any other goes to the dialog's procedure. 0 for another window.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

HWND GetWindow(HWND window, UINT relation);
HWND GetDesktopWindow();
BOOL GetWindowRect(HWND window, RECT* rect);
int GetSystemMetrics(int index);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL IsWindowEnabled(HWND window);

// The state of a modifier key while a key is handled: negative when it is down.
short GetKeyState(WPARAM virtualKey);
// Enables or disables a control of the dialog (as EnableWindow does for its
// window); a disabled control takes no input. The focus leaves a control that
// is disabled, for no control. FALSE for no such control.
BOOL EnableDlgItem(HWND dialog, int id, BOOL enable);

// The control of the dialog that has the focus (its id, 0 for none), and
// moving the focus to one.
int GetDlgItemFocus(HWND dialog);
void SetDlgItemFocus(HWND dialog, int id);
// Adds a command to the dialog's window menu, above Close; choosing it sends
// WM_SYSCOMMAND with the id to the dialog's procedure.
BOOL AppendWindowMenu(HWND dialog, int id, const char* text);
