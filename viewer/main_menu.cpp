#include "main_menu.h"

#include "catalogue.h"
#include "category_browser.h"
#include "centre_window.h"
#include "dialog_helpers.h"
#include "find_dialog.h"
#include "music.h"
#include "text_dialog.h"
#include "ui/user.h"

namespace {

void OpenCategory(HWND menu, int k) {
    CurrentCategory = static_cast<std::int16_t>(k);
    const CategoryRecord& cat = Category(k);
    switch (cat.kind) {
        case CategoryKind::ShowOnly:
            ShowTextDialog(cat.categoryFile.view(), cat.title.view(), menu, false);
            return;
        case CategoryKind::Intro:
            if (ShowIntro(menu) == IDOK) RunDialog("CATEGORY", menu, &CategoryDialogProc);
            return;
        default:
            RunDialog("CATEGORY", menu, &CategoryDialogProc);
            return;
    }
}

}  // namespace

BOOL MainMenuProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (HandleFindMessage(dialog, msg, wParam, FindHost::Menu)) return FALSE;
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowText(dialog, IssueTitle.c_str());
            CentreWindow(GetDesktopWindow(), dialog);
            return TRUE;
        case WM_COMMAND: {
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
