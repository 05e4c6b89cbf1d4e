/*
 * Leads from a chosen category to a text or a picture. OpenCategory stores the category's number
 * and picks the dialogs by its kind; the dialog procedures read that global, because RunDialog
 * hands them no data of their own. The list turns the selected title back into an article number,
 * stores it and calls OpenArticle, which reads both globals, so they must be set before it runs.
 */
#include "category_browser.h"

#include <string>

#include "core/exec.h"
#include "core/io_error.h"
#include "core/text_file.h"
#include "dialog_helpers.h"
#include "find_dialog.h"
#include "text_dialog.h"
#include "ui/user.h"
#include "viewer/issue/catalogue.h"

// Both numbers count from 1; 0 means that nothing has been chosen yet.
std::int16_t CurrentCategory = 0;
std::int16_t CurrentArticle = 0;

namespace {

void FillIntro(HWND dialog) {
    ShortText lines[kIntroLines];
    int count = ReadIntroLines(Category(CurrentCategory).categoryFile.view(), lines);
    // Line n goes to control 200 + n, so the first line fills 201; controls beyond the count keep
    // their template text.
    for (int n = 1; n <= count; ++n)
        SetDlgItemText(dialog, kFirstIntroLineId - 1 + n, lines[n - 1].c_str());
}

// The category's kind decides between picture and text, not the file's name or contents.
void OpenFile(HWND list, const ArticleRecord& article, std::string_view file) {
    if (Category(CurrentCategory).kind == CategoryKind::Pcx)
        RunPaintProgram(file);
    else
        ShowTextDialog(file, article.title.view(), list, false);
}

void OpenChosenArticle(HWND dialog) {
    char title[256] = {};
    LRESULT sel = SendDlgItemMessage(dialog, kArticleListId, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR ||
        SendDlgItemMessage(dialog, kArticleListId, LB_GETTEXT, static_cast<WPARAM>(sel),
                           reinterpret_cast<LPARAM>(title)) == LB_ERR) {
        // An empty list has no article to open.
        MessageBeep(0);
        return;
    }
    // The row is matched to an article by its text, so the row's place in the list need not equal
    // the article's number. found stays 0 when no title matches, which works because articles
    // count from 1.
    const CategoryRecord& cat = Category(CurrentCategory);
    int found = 0;
    for (int a = 1; a <= cat.articleCount; ++a)
        if (cat.articles[a - 1].title == std::string_view(title)) found = a;  // the last match wins
    if (found == 0) {
        MessageBeep(0);
        return;
    }
    CurrentArticle = static_cast<std::int16_t>(found);
    OpenArticle(dialog);
}

}  // namespace

// The dialog ends with the id of the pressed button: Cancel opens nothing, kFirstPartId the first
// file and any other id the second.
void OpenArticle(HWND owner) {
    const ArticleRecord& article = Article(CurrentCategory, CurrentArticle);
    if (HasSecondPart(article)) {
        int part = RunDialog("SPLITINTWO", owner, &SimpleDialogProc);
        if (part == IDCANCEL) return;
        OpenFile(owner, article,
                 part == kFirstPartId ? article.firstFile.view() : article.secondFile.view());
    } else {
        OpenFile(owner, article, article.firstFile.view());
    }
}

void OpenCategory(HWND owner, int k) {
    // Must come before any dialog runs, since their procedures look up the category through this
    // global while they set themselves up.
    CurrentCategory = static_cast<std::int16_t>(k);
    const CategoryRecord& cat = Category(k);
    switch (cat.kind) {
        case CategoryKind::ShowOnly:
            ShowTextDialog(cat.categoryFile.view(), cat.title.view(), owner, false);
            return;
        case CategoryKind::Intro:
            // Only OK goes on to the list; Cancel, Escape and Close lead back to the owner.
            if (ShowIntro(owner) == IDOK) RunDialog("CATEGORY", owner, &CategoryDialogProc);
            return;
        default:
            RunDialog("CATEGORY", owner, &CategoryDialogProc);
            return;
    }
}

int ShowIntro(HWND owner) {
    return RunDialog("INTRO", owner, &IntroDialogProc);
}

BOOL IntroDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Find sees each message first. It gives FALSE for WM_INITDIALOG, so the setup below still
    // runs.
    if (HandleFindMessage(dialog, msg, wParam, FindHost::Other)) return TRUE;
    if (msg == WM_INITDIALOG) {
        FillIntro(dialog);
        SetWindowText(dialog, Category(CurrentCategory).title.c_str());
        return TRUE;
    }
    // Any command ends the intro with its id (OK 1, Cancel and Escape 2), Close with 2.
    return SimpleDialogProc(dialog, msg, wParam, lParam);
}

BOOL CategoryDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HandleFindMessage(dialog, msg, wParam, FindHost::Other)) return TRUE;
    switch (msg) {
        case WM_INITDIALOG: {
            const CategoryRecord& cat = Category(CurrentCategory);
            SetWindowText(dialog, cat.title.c_str());
            for (int a = 1; a <= cat.articleCount; ++a)
                SendDlgItemMessage(dialog, kArticleListId, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(cat.articles[a - 1].title.c_str()));
            // Selects the first row, so that Enter opens an article at once. In an empty list
            // nothing gets selected, and OpenChosenArticle beeps.
            SendDlgItemMessage(dialog, kArticleListId, LB_SETCURSEL, 0, 0);
            return TRUE;
        }
        // As in 16-bit Windows, wParam is the control's id alone and the high word of lParam the
        // notification code. OK leaves the list open beneath the article; only Cancel and Close
        // end it. A double click is posted as OK, so it takes the same path once the list has
        // finished with the click.
        case WM_COMMAND:
            if (wParam == IDOK)
                OpenChosenArticle(dialog);
            else if (wParam == IDCANCEL)
                EndDialog(dialog, 0);
            else if (wParam == kArticleListId && HIWORD(static_cast<DWORD>(lParam)) == LBN_DBLCLK)
                PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return FALSE;
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

void RunPaintProgram(std::string_view file) {
    // The copy also supplies the closing zero that WinExec needs and a string_view does not
    // promise.
    std::string line = "PBRUSH " + std::string(file);
    WinExec(line.c_str(), SW_SHOWNORMAL);
}
