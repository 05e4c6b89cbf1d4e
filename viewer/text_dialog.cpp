/*
 * Shows the text of one file in a dialog. ShowTextDialog leaves the file and caption in two
 * globals before it runs the dialog, and the procedure picks them up on WM_INITDIALOG. The text
 * itself passes through the shared article buffer.
 */
#include "text_dialog.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "centre_window.h"
#include "core/file_lookup.h"
#include "core/io_error.h"
#include "core/text_file.h"
#include "dialog_helpers.h"
#include "find_dialog.h"
#include "print_command.h"
#include "ui/user.h"
#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"

ShortText TextDialogFile;
ShortText TextDialogTitle;

namespace {

constexpr WPARAM kTypingLimit = 32767;

}  // namespace

void LoadArticleText(HWND dialog) {
    SendDlgItemMessage(dialog, kTextBoxId, EM_LIMITTEXT, kTypingLimit, 0);
    // Only a loaded text reaches the box. A missing file is passed over in silence and one too
    // large is reported, but the dialog stays open in both cases.
    switch (ReadArticleText(TextDialogFile.view())) {
        case ArticleRead::Missing:
            return;
        case ArticleRead::TooLarge:
            MessageBeep(0);
            MessageBox(dialog, kTooLargeMessage, "Unusual Error", MB_OK | MB_ICONHAND);
            return;
        case ArticleRead::Loaded:
            SetDlgItemText(dialog, kTextBoxId, ArticleBuffer);
            return;
    }
}

BOOL TextDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (HandleFindMessage(dialog, msg, wParam, FindHost::TextBox)) return TRUE;
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowText(dialog, TextDialogTitle.c_str());
            // Only a dialog without an owner is centred on the desktop here.
            if (GetWindow(dialog, GW_OWNER) == nullptr) CentreWindow(GetDesktopWindow(), dialog);
            LoadArticleText(dialog);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDCANCEL)
                EndDialog(dialog, 0);
            else if (wParam == kPrintId)
                PrintText(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

void ShowTextDialog(std::string_view file, std::string_view caption, HWND owner, bool welcome) {
    TextDialogTitle = caption;
    TextDialogFile = file;
    // Both templates run on the same procedure, so the ids of the text box and the print button
    // must agree in them.
    RunDialog(welcome ? "WELCOMEANDLAST" : "VIEWER", owner, &TextDialogProc);
}
