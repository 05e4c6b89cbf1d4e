/*
 * Answers the messages of the main menu: a button's command drives the music, opens the about box
 * or hands a category number to the browser. Messages that the find feature takes go no further.
 * The menu stays up through all of these; only WM_CLOSE ends it here.
 */
#include "main_menu.h"

#include "category_browser.h"
#include "centre_window.h"
#include "dialog_helpers.h"
#include "find_dialog.h"
#include "music.h"
#include "ui/user.h"
#include "viewer/issue/catalogue.h"

BOOL MainMenuProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (HandleFindMessage(dialog, msg, wParam, FindHost::Menu)) return FALSE;
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowText(dialog, IssueTitle.c_str());
            CentreWindow(GetDesktopWindow(), dialog);
            return TRUE;
        case WM_COMMAND: {
            // Id 203, for one, lies in the category range and opens category 203 - 200 = 3.
            int id = static_cast<int>(wParam);
            if (id == kPreviousTrackId)
                PreviousTrack();
            else if (id == kStopId)
                StopMusic();
            else if (id == kPlayId)
                PlayMusic();
            else if (id == kNextTrackId)
                NextTrack();
            else if (id == kAboutId)
                RunDialog("ABOUT", dialog, &SimpleDialogProc);
            else if (id >= kFirstCategoryId && id <= kLastCategoryId)
                OpenCategory(dialog, id - kCategoryButtonBase);
            return FALSE;
        }
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return FALSE;
        default:
            return FALSE;
    }
}
