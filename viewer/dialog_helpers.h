// What every dialog of the reader shares: running a modal dialog with its
// procedure made callable around the run, and the procedure of the dialogs
// that only end on a command (ABOUT, SPLITINTWO; INTRO after its own setup).
#pragma once

#include "core/wintypes.h"

// Runs the dialog of the template, owned by owner, with the procedure; gives
// the value it ended with.
int RunDialog(const char* templateName, HWND owner, DLGPROC proc);

// The first command ends the dialog with its id; Close ends it with Cancel.
BOOL SimpleDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
