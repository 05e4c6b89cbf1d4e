#include "ui/dialog_keys.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "ui/dialog_manager.h"

namespace ui {
namespace {

bool IsPushButton(const Control* c) {
    return c && c->kind == ControlKind::PushButton;
}

bool StartsGroup(const Control& c) {
    return c.tmpl && (c.tmpl->style & WS_GROUP);
}

int IndexOf(HWND dialog, int id) {
    if (id == 0) return -1;
    auto& cs = dialog->controls;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].id == id && TakesFocus(cs[i])) return static_cast<int>(i);
    return -1;
}

// The next control of the focused control's group (the first group when
// nothing has the focus) that can take the focus, going round; the focused
// control itself when there is no other.
int NextInGroup(HWND dialog, bool backwards) {
    auto& cs = dialog->controls;
    const int n = static_cast<int>(cs.size());
    const int at = IndexOf(dialog, dialog->focusId);
    int first = std::max(at, 0);
    while (first > 0 && !StartsGroup(cs[first])) --first;
    int end = std::max(at, 0) + 1;
    while (end < n && !StartsGroup(cs[end])) ++end;
    const int size = end - first;
    if (size <= 0) return dialog->focusId;
    // Without a focus the walk starts just outside the group.
    int pos = at >= 0 ? at - first : (backwards ? size : -1);
    for (int step = 1; step <= size; ++step) {
        int i = backwards ? pos - step : pos + step;
        i = ((i % size) + size) % size;
        const Control& c = cs[first + i];
        if (TakesFocus(c)) return c.id;
    }
    return dialog->focusId;
}

// The item that a typed character selects: the next one after the selected
// item whose text begins with it, going round; -1 for none.
int TypeAheadItem(const Control& list, unsigned char ch) {
    const int n = static_cast<int>(list.items.size());
    const char wanted = AsciiLower(static_cast<char>(ch));
    for (int step = 1; step <= n; ++step) {
        int i = (std::max(list.selection, -1) + step) % n;
        if (i < 0) i += n;
        const std::string& text = list.items[static_cast<std::size_t>(i)];
        if (!text.empty() && AsciiLower(text[0]) == wanted) return i;
    }
    return -1;
}

// The enabled push button whose '&' marks ch ("&&" is a plain ampersand).
Control* MnemonicButton(HWND dialog, unsigned char ch) {
    const char wanted = AsciiLower(static_cast<char>(ch));
    for (Control& c : dialog->controls) {
        if (!IsPushButton(&c) || !TakesFocus(c)) continue;
        const std::string& t = c.text;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] != '&') continue;
            if (t[i + 1] == '&') {
                ++i;
                continue;
            }
            if (AsciiLower(t[i + 1]) == wanted) return &c;
            break;
        }
    }
    return nullptr;
}

void PressButton(HWND dialog, int id) {
    SendToDialog(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(0, BN_CLICKED));
}

void ListKey(HWND dialog, Control& list, Input::Kind kind) {
    const int n = static_cast<int>(list.items.size());
    if (n == 0) return;
    const int sel = list.selection;
    const int page = ListPageSize(dialog, list);
    int to = sel;
    switch (kind) {
        case Input::KeyUp:
        case Input::KeyLeft:  // a list of one column takes Left and Right as Up and Down
            to = sel < 0 ? 0 : sel - 1;
            break;
        case Input::KeyDown:
        case Input::KeyRight:
            to = sel + 1;
            break;
        case Input::KeyPageUp:
            to = sel < 0 ? 0 : sel - page;
            break;
        case Input::KeyPageDown:
            to = sel + page;  // from no selection: the last item of the first page
            break;
        case Input::KeyHome:
            to = 0;
            break;
        case Input::KeyEnd:
            to = n - 1;
            break;
        default:
            return;
    }
    SelectListItemByKey(dialog, list, std::clamp(to, 0, n - 1));
}

void TypeCharacter(HWND dialog, unsigned char ch) {
    Control* focused = dialog->control(dialog->focusId);
    if (focused && focused->kind == ControlKind::ListBox) {
        int item = TypeAheadItem(*focused, ch);
        if (item >= 0) SelectListItemByKey(dialog, *focused, item);
        return;
    }
    // An edit box that takes characters has them from HandleInput; a
    // read-only one takes none.
    if (focused && focused->kind == ControlKind::Edit) return;
    if (Control* button = MnemonicButton(dialog, ch)) {
        // As a click on the button: the focus first, then the command.
        int id = button->id;
        SetFocusTo(dialog, id);
        if (IsRunningDialog(dialog) && !dialog->ended) PressButton(dialog, id);
    }
}

}  // namespace

bool TakesFocus(const Control& c) {
    bool visible = c.tmpl == nullptr || (c.tmpl->style & WS_VISIBLE);
    bool kind = c.kind == ControlKind::PushButton || c.kind == ControlKind::ListBox ||
                c.kind == ControlKind::Edit;
    return c.enabled && visible && kind;
}

bool IsDialogKey(Input::Kind kind) {
    switch (kind) {
        case Input::KeyUp:
        case Input::KeyDown:
        case Input::KeyLeft:
        case Input::KeyRight:
        case Input::KeyHome:
        case Input::KeyEnd:
        case Input::KeyPageUp:
        case Input::KeyPageDown:
        case Input::KeySpace:
        case Input::Char:
            return true;
        default:
            return false;
    }
}

int DefaultButtonShown(HWND dialog) {
    const Control* focused = dialog->control(dialog->focusId);
    if (IsPushButton(focused) && focused->enabled) return focused->id;
    return DefaultButton(dialog);
}

int DefaultButton(HWND dialog) {
    if (dialog->defId != 0 && IsPushButton(dialog->control(dialog->defId))) return dialog->defId;
    for (const Control& c : dialog->controls)
        if (IsPushButton(&c) && c.tmpl && (c.tmpl->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return c.id;
    return IsPushButton(dialog->control(IDOK)) ? IDOK : 0;
}

int ListPageSize(HWND dialog, const Control& list) {
    if (int shown = CurrentDriver().visibleListItems(dialog, list); shown > 0) return shown;
    int lineHeight = dialog->tmpl ? CurrentDriver().baseUnits(*dialog->tmpl).cy : 0;
    int height = list.rect.bottom - list.rect.top;
    if (list.tmpl && (list.tmpl->style & WS_BORDER)) height -= 2;
    return lineHeight > 0 ? std::max(1, height / lineHeight) : 1;
}

void SelectListItemByKey(HWND dialog, Control& list, int index) {
    if (list.selection == index) return;
    list.selection = index;
    CurrentDriver().controlChanged(dialog, list);
    WriteSelectionChanged(dialog, list);
    if (list.tmpl && (list.tmpl->style & LBS_NOTIFY))
        SendToDialog(dialog, WM_COMMAND, static_cast<WPARAM>(list.id),
                     MAKELPARAM(0, LBN_SELCHANGE));
}

void HandleDialogKey(HWND dialog, const Input& in) {
    Control* focused = dialog->control(dialog->focusId);
    const bool takesArrows = focused && focused->kind != ControlKind::PushButton;
    switch (in.kind) {
        case Input::KeySpace:
            if (IsPushButton(focused) && focused->enabled)
                PressButton(dialog, focused->id);
            else
                TypeCharacter(dialog, ' ');
            return;
        case Input::Char:
            TypeCharacter(dialog, in.ch);
            return;
        default:
            break;
    }
    if (focused && focused->kind == ControlKind::ListBox) {
        ListKey(dialog, *focused, in.kind);
        return;
    }
    // An edit box moves its own caret; the other keys mean nothing to a button.
    if (takesArrows) return;
    bool backwards = in.kind == Input::KeyUp || in.kind == Input::KeyLeft;
    bool forwards = in.kind == Input::KeyDown || in.kind == Input::KeyRight;
    if (backwards || forwards) SetFocusTo(dialog, NextInGroup(dialog, backwards));
}

}  // namespace ui
