/*
 * Runs modal dialogs and returns the value their procedure passes to EndDialog.
 */
#include "dialog_helpers.h"

#include "core/proc_instance.h"
#include "ui/user.h"

int RunDialog(const char* templateName, HWND owner, DLGPROC proc) {
    DLGPROC instance = MakeProcInstance(proc, ProgramInstance());
    int result = DialogBox(ProgramInstance(), templateName, owner, instance);
    // Freed only now, because the dialog calls its procedure through this instance until DialogBox
    // returns.
    FreeProcInstance(instance);
    return result;
}

BOOL SimpleDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG:
            // TRUE lets Windows give the focus to the first control.
            return TRUE;
        case WM_COMMAND:
            EndDialog(dialog, static_cast<int>(wParam));
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        default:
            return FALSE;
    }
}
