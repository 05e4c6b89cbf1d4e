#include "find_dialog.h"

#include <algorithm>

#include "category_browser.h"
#include "centre_window.h"
#include "dialog_helpers.h"
#include "issue_search.h"
#include "text_dialog.h"
#include "text_match.h"
#include "ui/user.h"

std::vector<std::string> FindWords;

namespace {

// Posted to a text dialog that FIND opened, once it is up: select the first match.
constexpr UINT kSelectFirstMatch = 0x0400 + 0x51;
constexpr WPARAM kKeyF = 'F';
// Characters of an item that the list shows (its width in dialog units over
// the average character's four).
constexpr std::size_t kItemChars = 252 / 4 - 1;
constexpr int kTypedRoom = 256;

// The results shown in the running FIND, and whether one runs.
std::vector<FoundText> Results;
bool FindRunning = false;
// Set by FIND right before it opens a text dialog.
bool SelectOnOpen = false;
// The words as last typed into FIND, offered again when it opens.
std::string LastTyped;
// Room for the words around a match: an item shorter than this is cut at its end.
constexpr std::size_t kLeastExcerpt = 16;

// The text's label and the words around the first match on its line.
std::string ItemText(const FoundText& f, const std::vector<std::string>& words) {
    std::string line = f.line;
    line.erase(0, line.find_first_not_of(" \t"));
    std::string item = f.text.label + " - ";
    std::size_t spanStart = 0, spanEnd = 0;
    if (item.size() + kLeastExcerpt <= kItemChars &&
        LineHoldsWords(line, words, spanStart, spanEnd))
        return item + MatchExcerpt(line, spanStart, spanEnd, kItemChars - item.size());
    item += line;  // a picture found by its title, or a long label
    if (item.size() > kItemChars) item = item.substr(0, kItemChars - 3) + "...";
    return item;
}

void RunFind(HWND dialog) {
    char typed[kTypedRoom] = {};
    GetDlgItemText(dialog, kFindWordsId, typed, sizeof typed);
    LastTyped = typed;
    std::vector<std::string> words = SplitWords(typed);
    SendDlgItemMessage(dialog, kFindListId, LB_RESETCONTENT, 0, 0);
    Results = SearchIssue(words);
    if (!words.empty()) FindWords = words;
    for (const FoundText& f : Results)
        SendDlgItemMessage(dialog, kFindListId, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(ItemText(f, words).c_str()));
    // Open opens a listed match: there is none to open while none is listed.
    EnableDlgItem(dialog, kFindOpenId, !Results.empty());
    if (Results.empty()) {
        const char* none = words.empty() ? "Type the words to find." : "No text holds these words.";
        SendDlgItemMessage(dialog, kFindListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
        MessageBeep(0);
        return;
    }
    SendDlgItemMessage(dialog, kFindListId, LB_SETCURSEL, 0, 0);
    SetDlgItemFocus(dialog, kFindListId);
}

void OpenText(HWND dialog, const FoundText& f) {
    const SearchedText& t = f.text;
    if (t.category > 0) CurrentCategory = static_cast<std::int16_t>(t.category);
    if (t.article > 0) CurrentArticle = static_cast<std::int16_t>(t.article);
    switch (t.kind) {
        case FoundKind::IssueText:
        case FoundKind::CategoryText:
        case FoundKind::Article:
            SelectOnOpen = true;
            ShowTextDialog(t.file, t.caption, dialog, false);
            SelectOnOpen = false;
            return;
        case FoundKind::IntroPage:
            OpenCategory(dialog, t.category);
            return;
        case FoundKind::Picture:
            OpenArticle(dialog);
            return;
    }
}

void OpenChosen(HWND dialog) {
    LRESULT sel = SendDlgItemMessage(dialog, kFindListId, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR || static_cast<std::size_t>(sel) >= Results.size()) {
        MessageBeep(0);
        return;
    }
    // A copy: a FIND opened further down would replace the results.
    FoundText chosen = Results[static_cast<std::size_t>(sel)];
    OpenText(dialog, chosen);
}

// The text box's text, whole (it may be longer than the typing limit).
std::string TextBoxText(HWND dialog) {
    static std::vector<char> buf(65536);
    int n = GetDlgItemText(dialog, kTextBoxId, buf.data(), static_cast<int>(buf.size()));
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

void SelectMatch(HWND dialog, bool first, bool backwards) {
    std::string text = TextBoxText(dialog);
    TextMatch m;
    bool wrapped = false;
    bool found = false;
    if (first) {
        found = FindInShownText(text, FindWords, 0, false, m);
    } else {
        auto sel = static_cast<DWORD>(SendDlgItemMessage(dialog, kTextBoxId, EM_GETSEL, 0, 0));
        found = FindNextMatch(text, FindWords, LOWORD(sel), HIWORD(sel), backwards, m, wrapped);
    }
    if (!found || wrapped) MessageBeep(0);
    if (found)
        SendDlgItemMessage(dialog, kTextBoxId, EM_SETSEL, static_cast<WPARAM>(m.spanStart),
                           static_cast<LPARAM>(m.spanEnd));
}

}  // namespace

void ShowFindDialog(HWND owner) {
    if (FindRunning) return;  // one FIND at a time
    FindRunning = true;
    RunDialog("FIND", owner, &FindDialogProc);
    FindRunning = false;
    Results.clear();
}

BOOL HandleFindMessage(HWND dialog, UINT msg, WPARAM wParam, FindHost host) {
    switch (msg) {
        case WM_INITDIALOG:
            if (host == FindHost::Menu) AppendWindowMenu(dialog, kFindMenuId, "&Find...");
            if (host == FindHost::TextBox && SelectOnOpen) {
                SelectOnOpen = false;
                PostMessage(dialog, kSelectFirstMatch, 0, 0);
            }
            return FALSE;
        case kSelectFirstMatch:
            SelectMatch(dialog, true, false);
            return TRUE;
        case WM_SYSCOMMAND:
            if (host != FindHost::Menu || wParam != static_cast<WPARAM>(kFindMenuId)) return FALSE;
            ShowFindDialog(dialog);
            return TRUE;
        case WM_KEYDOWN: {
            bool ctrl = GetKeyState(VK_CONTROL) < 0;
            bool shift = GetKeyState(VK_SHIFT) < 0;
            if (wParam == kKeyF && ctrl && !shift) {
                ShowFindDialog(dialog);
                return TRUE;
            }
            if (wParam == VK_F3 && !ctrl && host == FindHost::TextBox && !FindWords.empty()) {
                SelectMatch(dialog, false, shift);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

BOOL FindDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            CentreWindow(GetDesktopWindow(), dialog);
            SendDlgItemMessage(dialog, kFindWordsId, EM_LIMITTEXT, kTypedRoom - 1, 0);
            // The last words again, selected, so that typing replaces them.
            SetDlgItemText(dialog, kFindWordsId, LastTyped.c_str());
            EnableDlgItem(dialog, kFindOpenId, FALSE);
            return TRUE;
        case WM_COMMAND:
            // Enter presses Find while the words have the focus, Open while
            // the list has it.
            if (wParam == kFindWordsId && HIWORD(static_cast<DWORD>(lParam)) == EN_SETFOCUS) {
                SendMessage(dialog, DM_SETDEFID, IDOK, 0);
            } else if (wParam == kFindListId &&
                       HIWORD(static_cast<DWORD>(lParam)) == LBN_SETFOCUS) {
                SendMessage(dialog, DM_SETDEFID, kFindOpenId, 0);
            } else if (wParam == IDOK) {
                RunFind(dialog);
            } else if (wParam == kFindOpenId) {
                OpenChosen(dialog);
            } else if (wParam == IDCANCEL) {
                EndDialog(dialog, 0);
            } else if (wParam == kFindListId && HIWORD(static_cast<DWORD>(lParam)) == LBN_DBLCLK) {
                PostMessage(dialog, WM_COMMAND, kFindOpenId, 0);
            }
            return TRUE;
        default:
            return FALSE;
    }
}
