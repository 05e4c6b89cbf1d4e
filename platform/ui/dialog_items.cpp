// The texts of windows and the controls of dialogs: captions, control texts,
// the edit control's typing limit and selection, and the list box messages.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "ui/dialog_manager.h"
#include "ui/user.h"

using namespace ui;

namespace {

// Copies at most size - 1 bytes and a zero; gives the number of bytes copied.
int CopyOut(const std::string& text, char* buf, int size) {
    // With no room even for the terminating zero nothing is written, not even an empty string.
    if (!buf || size <= 0) return 0;
    // One byte is kept for the zero: "Dialog" with size 5 leaves "Dial" in the buffer and returns
    // 4.
    int n = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buf, text.data(), static_cast<std::size_t>(n));
    buf[n] = '\0';
    return n;
}

// Null stands for no dialog or the desktop as well as for a control that is not found, so callers
// test the result before using it.
Control* FindControl(HWND dialog, int id) {
    if (!dialog || dialog->desktop) return nullptr;
    return dialog->control(id);
}

// The driver hears of a change only while DialogBox has the window on its list; at other times the
// new state is just stored in the control.
void Changed(HWND dialog, Control& c) {
    if (IsRunningDialog(dialog)) CurrentDriver().controlChanged(dialog, c);
}

LRESULT ListBoxMessage(HWND dialog, Control& c, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto count = static_cast<WPARAM>(c.items.size());
    switch (msg) {
        case LB_ADDSTRING: {
            const char* text = reinterpret_cast<const char*>(lParam);
            std::string item = text ? text : "";
            auto at = c.items.end();
            // With LBS_SORT an item goes after those equal to it without regard to case: "PEAR"
            // added to "apple", "Pear" gets index 2. Without the style it goes to the end.
            if (c.tmpl && (c.tmpl->style & LBS_SORT))
                at = std::upper_bound(c.items.begin(), c.items.end(), item,
                                      [](const std::string& a, const std::string& b) {
                                          return strcasecmp(a.c_str(), b.c_str()) < 0;
                                      });
            auto index = at - c.items.begin();
            c.items.insert(at, std::move(item));
            c.itemsChanged = true;
            // Keeps the same item selected: with item 2 selected, an insertion at 1 moves the
            // selection to 3. No selection (-1) stays as it is, since an index is at least 0.
            if (c.selection >= index) ++c.selection;
            Changed(dialog, c);
            return index;
        }
        case LB_SETCURSEL: {
            // An index out of range (-1 among them) leaves no item selected.
            int before = c.selection;
            // wParam is unsigned, so -1 arrives as a huge value and fails this one test.
            c.selection = wParam < count ? static_cast<int>(wParam) : -1;
            Changed(dialog, c);
            // A selection set by the program is recorded but sends no LBN_SELCHANGE to the dialog
            // procedure, unlike a click or a key.
            if (c.selection != before && IsRunningDialog(dialog)) WriteSelectionChanged(dialog, c);
            return c.selection < 0 ? LB_ERR : c.selection;
        }
        case LB_GETCURSEL:
            return c.selection < 0 ? LB_ERR : c.selection;
        case LB_GETTEXT: {
            if (wParam >= count) return LB_ERR;
            const std::string& item = c.items[wParam];
            char* buf = reinterpret_cast<char*>(lParam);
            if (!buf) return LB_ERR;
            // The message carries no buffer size: the caller's buffer must hold the item and its
            // zero, one byte more than the length returned.
            std::memcpy(buf, item.c_str(), item.size() + 1);
            return static_cast<LRESULT>(item.size());
        }
        case LB_GETCOUNT:
            return static_cast<LRESULT>(count);
        case LB_RESETCONTENT:
            c.items.clear();
            c.selection = -1;
            // Only marks the list; ReportChangedLists writes its items later, so clearing and
            // refilling it in one go gives one report.
            c.itemsChanged = true;
            Changed(dialog, c);
            return 0;
        default:
            return 0;
    }
}

// Must name the same messages as the cases of ListBoxMessage: one left out here never reaches its
// case.
bool IsListBoxMessage(UINT msg) {
    return msg == LB_ADDSTRING || msg == LB_SETCURSEL || msg == LB_GETCURSEL || msg == LB_GETTEXT ||
           msg == LB_GETCOUNT || msg == LB_RESETCONTENT;
}

}  // namespace

void SetWindowText(HWND window, const char* text) {
    if (!window || window->desktop) return;
    window->caption = text ? text : "";
    if (IsRunningDialog(window)) CurrentDriver().captionChanged(window);
}

int GetWindowText(HWND window, char* buf, int size) {
    if (!window || window->desktop) return CopyOut("", buf, size);
    return CopyOut(window->caption, buf, size);
}

BOOL EnableDlgItem(HWND dialog, int id, BOOL enable) {
    if (!IsRunningDialog(dialog)) return FALSE;
    Control* c = dialog->control(id);
    if (!c) return FALSE;
    const bool enabled = enable != FALSE;
    // Enabling what is already enabled succeeds without telling the driver or writing an event.
    if (c->enabled == enabled) return TRUE;
    c->enabled = enabled;
    CurrentDriver().controlChanged(dialog, *c);
    WriteEnabled(dialog, *c);
    // A disabled control cannot keep the focus; it goes to no control rather than to the next one.
    if (!enabled && dialog->focusId == id) SetFocusTo(dialog, 0);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    Control* c = FindControl(dialog, id);
    if (!c) return FALSE;
    // The whole text is taken: the typing limit holds only for what the user types.
    c->text = text ? text : "";
    if (c->kind == ControlKind::Edit) {
        // A new text starts with the caret at its start.
        if (c->selStart != 0 || c->selEnd != 0) {
            // The old selection could lie beyond the end of a shorter new text, and typing
            // replaces the range from selStart to selEnd.
            c->selStart = c->selEnd = 0;
            WriteTextSelection(dialog, *c);
        }
    }
    Changed(dialog, *c);
    return TRUE;
}

int GetDlgItemText(HWND dialog, int id, char* buf, int size) {
    const Control* c = FindControl(dialog, id);
    // A missing control reads as an empty text, with 0 as the result.
    return CopyOut(c ? c->text : std::string(), buf, size);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    Control* c = FindControl(dialog, id);
    if (IsListBoxMessage(msg)) {
        // LB_ERR tells a missing or wrong control from an empty list, which answers LB_GETCOUNT
        // with 0.
        if (!c || c->kind != ControlKind::ListBox) return LB_ERR;
        return ListBoxMessage(dialog, *c, msg, wParam, lParam);
    }
    if (msg == EM_SETSEL && c && c->kind == ControlKind::Edit) {
        SetEditSelection(dialog, *c, static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    }
    if (msg == EM_GETSEL && c && c->kind == ControlKind::Edit)
        return MAKELPARAM(static_cast<WORD>(c->selStart), static_cast<WORD>(c->selEnd));
    if (msg == EM_LIMITTEXT && c && c->kind == ControlKind::Edit) {
        // 0 asks for the largest limit.
        c->limit = wParam == 0 ? 65535 : static_cast<int>(std::min<WPARAM>(wParam, 65535));
        Changed(dialog, *c);
    }
    return 0;
}
