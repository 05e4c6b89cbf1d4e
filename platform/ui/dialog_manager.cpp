// Modal dialogs: building a window from its template, the modal message loop
// with owner disabling and nesting, the message queue, and what user input
// does in a dialog.
#include "ui/dialog_manager.h"

#include <algorithm>
#include <deque>
#include <map>

#include "ui/dialog_keys.h"
#include "ui/user.h"

namespace ui {
namespace {

// A piece of user input waiting in the queue, as PeekMessage hands it out.
constexpr UINT kInputMessage = 0x7FF1;

// The running dialogs in the order they were opened, the innermost last. The pointers lead to
// local variables of the DialogBox calls still on the stack, so an entry must be gone before its
// call returns.
std::vector<HWND>& Dialogs() {
    static std::vector<HWND> dialogs;
    return dialogs;
}

// One queue serves all nested dialogs: the innermost loop also dispatches messages posted to the
// dialogs beneath it.
std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

// Input taken from the driver by PeekMessage, until it is dispatched; the
// queued message's wParam is its key.
std::map<WPARAM, Input>& PendingInput() {
    static std::map<WPARAM, Input> pending;
    return pending;
}
// Counts up for each input taken, so a message that was already dispatched does not find the input
// of a later one.
WPARAM nextInputKey = 1;

// The modifier keys of the key being handled, for GetKeyState.
bool keyShift = false;
bool keyCtrl = false;

LPARAM Notification(WORD code) {
    return MAKELPARAM(0, code);
}

bool IsPushButton(const Control* c) {
    return c && c->kind == ControlKind::PushButton;
}

// Tests no control kind, unlike TakesFocus; a control without a template counts as visible.
bool CanFocus(const Control& c) {
    return c.enabled && (c.tmpl == nullptr || (c.tmpl->style & WS_VISIBLE));
}

bool IsTabStop(const Control& c) {
    return c.tmpl && c.tmpl->tabStop() && CanFocus(c);
}

// 0 means no tab stop, and DialogBox then sets no focus.
int FirstTabStop(HWND dialog) {
    for (const auto& c : dialog->controls)
        if (IsTabStop(c)) return c.id;
    return 0;
}

// The next tab stop after (or before) the focused control, in template order,
// going round.
int NextTabStop(HWND dialog, bool backwards) {
    auto& cs = dialog->controls;
    int n = static_cast<int>(cs.size());
    if (n == 0) return 0;
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (cs[i].id == dialog->focusId && dialog->focusId != 0) start = i;
    // Without a focus the walk starts one step outside: forwards from n - 1, so that step 1
    // reaches control 0, and backwards from 0, so that it reaches n - 1.
    if (start < 0) start = backwards ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // Adding n * 2 keeps the left side of % from going negative: with n = 5, start 0 and step
        // 1, going backwards gives 9 % 5 = 4. The last step comes back to the start itself.
        int i = backwards ? (start - step + n * 2) % n : (start + step) % n;
        if (IsTabStop(cs[i])) return cs[i].id;
    }
    return dialog->focusId;
}

void Command(HWND dialog, int id, WORD code) {
    SendToDialog(dialog, WM_COMMAND, static_cast<WPARAM>(id), Notification(code));
}

void BuildWindow(WindowObj& w, const DialogTemplate& t, HWND owner, Driver& driver) {
    Size bu = driver.baseUnits(t);
    RECT frame = driver.frameMargins(t);
    // Horizontal dialog units are quarters of the base width, vertical ones eighths of the base
    // height: with a base width of 8, 10 units are 20 pixels.
    auto px = [&](int v) { return DialogUnitsToPixels(v, bu.cx, 4); };
    auto py = [&](int v) { return DialogUnitsToPixels(v, bu.cy, 8); };

    // The template's position counts from the owner's client area, or from the screen's origin
    // without an owner.
    int originX = owner ? owner->client.left : 0;
    int originY = owner ? owner->client.top : 0;
    w.rect.left = originX + px(t.x);
    w.rect.top = originY + py(t.y);
    w.client.left = w.rect.left + frame.left;
    w.client.top = w.rect.top + frame.top;
    // The template's size is that of the client area; the frame's margins are added outside it, so
    // they take no room from the controls.
    w.client.right = w.client.left + px(t.cx);
    w.client.bottom = w.client.top + py(t.cy);
    w.rect.right = w.client.right + frame.right;
    w.rect.bottom = w.client.bottom + frame.bottom;

    for (const auto& ct : t.controls) {
        Control c;
        // Points into the template, which must therefore outlive the window. Control rectangles
        // are relative to the client area, not to the screen.
        c.tmpl = &ct;
        c.id = ct.id;
        c.kind = ct.kind();
        c.rect.left = px(ct.x);
        c.rect.top = py(ct.y);
        c.rect.right = c.rect.left + px(ct.cx);
        c.rect.bottom = c.rect.top + py(ct.cy);
        c.text = ct.text;
        c.enabled = (ct.style & WS_DISABLED) == 0;
        w.controls.push_back(std::move(c));
    }
}

void Dispatch(const MSG& msg) {
    if (msg.message == kInputMessage) {
        auto& pending = PendingInput();
        auto it = pending.find(msg.wParam);
        // An input is handled once: a message that was peeked without being removed and then
        // dispatched leaves a copy in the queue, which ends here.
        if (it == pending.end()) return;
        // Copied and erased before it is handled, since handling may open a nested dialog whose
        // loop changes the same map.
        Input input = it->second;
        pending.erase(it);
        HandleInput(input);
        return;
    }
    SendToDialog(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// Drops what waits in the queue for a window that is gone.
void PurgeQueue(HWND window) {
    // A later dialog may get the same stack address as the one that ended, and would receive its
    // leftover messages if they stayed.
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->hwnd == window) {
            // The message holds the only key to its input; without this the input would stay in
            // the map for good.
            if (it->message == kInputMessage) PendingInput().erase(it->wParam);
            it = q.erase(it);
        } else {
            ++it;
        }
    }
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
    // A null window matches messages for every window, and a range of 0 to 0 every message. Any
    // other range must include kInputMessage to find user input.
    if (window && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

void SetEnabled(HWND window, bool enabled, Driver& driver) {
    if (window->enabled == enabled) return;
    window->enabled = enabled;
    driver.enabledChanged(window);
}

}  // namespace

// Remembers the owner only if it was enabled, so that a second dialog with the same owner does not
// enable it again while the first one still runs.
OwnerDisabled::OwnerDisabled(HWND owner, Driver& driver)
    : owner_(owner && IsRunningDialog(owner) && owner->enabled ? owner : nullptr), driver_(driver) {
    if (owner_) SetEnabled(owner_, false, driver_);
}

void OwnerDisabled::End() {
    if (owner_ && IsRunningDialog(owner_)) SetEnabled(owner_, true, driver_);
    // Makes a second call do nothing.
    owner_ = nullptr;
}

int DialogUnitsToPixels(int units, int base, int per) {
    // Halves round away from zero on both sides: 5 units with base 6 and per 4 are 7.5, giving 8,
    // and -5 units give -8. The wide type keeps the product from overflowing.
    long long p = static_cast<long long>(units) * base;
    long long half = per / 2;
    return static_cast<int>(p >= 0 ? (p + half) / per : -((-p + half) / per));
}

// This is the live list, so opening or ending a dialog while going through it invalidates
// iterators.
const std::vector<HWND>& RunningDialogs() {
    return Dialogs();
}

HWND ActiveDialog() {
    return Dialogs().empty() ? nullptr : Dialogs().back();
}

// Compares only the pointer's value and never reads through it, so a handle whose dialog has ended
// can be passed.
bool IsRunningDialog(HWND window) {
    if (!window) return false;
    auto& d = Dialogs();
    return std::find(d.begin(), d.end(), window) != d.end();
}

LRESULT SendToDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A message for a dialog that is no longer running is dropped with 0, the same result as an
    // unhandled one.
    if (!IsRunningDialog(dialog) || !dialog->proc) return 0;
    BOOL handled = dialog->proc(dialog, msg, wParam, lParam);
    // Only a procedure that returns FALSE for WM_CLOSE and has not ended the dialog gets the
    // default; returning TRUE keeps the dialog open.
    if (msg == WM_CLOSE && !handled && !dialog->ended) {
        // The default Close: the Cancel button's command, while that button is there to press.
        const Control* cancel = dialog->control(IDCANCEL);
        if (IsPushButton(cancel) && cancel->enabled) Command(dialog, IDCANCEL, BN_CLICKED);
    }
    return handled;
}

// While a focus change notifies the dialog's procedure, a new default button
// is shown with the new focus, in one "focus" event.
static HWND focusMoving = nullptr;

void SetFocusTo(HWND dialog, int id) {
    if (dialog->focusId == id) return;
    // Set before the notification, so that the procedure already sees the new focus and may move
    // it on from there.
    dialog->focusId = id;
    Control* c = dialog->control(id);
    if (c && c->kind == ControlKind::Edit && c->editable() &&
        !(c->tmpl && (c->tmpl->style & ES_MULTILINE)))
        // A one-line box that gets the focus has its whole text selected, so
        // that typing replaces it.
        SetEditSelection(dialog, *c, 0, static_cast<int>(c->text.size()));
    if (c && (c->kind == ControlKind::Edit || c->kind == ControlKind::ListBox)) {
        // The procedure may set another focus or open another dialog while it is notified, so the
        // outer value is put back rather than cleared.
        HWND outer = focusMoving;
        focusMoving = dialog;
        Command(dialog, id, c->kind == ControlKind::Edit ? EN_SETFOCUS : LBN_SETFOCUS);
        focusMoving = outer;
        // The nested call has already reported the final focus; going on would report it a second
        // time.
        if (!IsRunningDialog(dialog) || dialog->focusId != id) return;  // moved on meanwhile
    }
    CurrentDriver().focusChanged(dialog);
    // Focus set during WM_INITDIALOG is not written, because the dialog is not shown yet.
    if (dialog->shown) WriteFocus(dialog);
}

// DM_SETDEFID: the push button that is the default while no push button has
// the focus; its border moves at once where the focus is elsewhere.
void SetDefaultButton(HWND dialog, int id) {
    // Taken before defId changes, to see whether the border really moves: with a push button
    // focused it stays there whatever the new default is.
    const int shownBefore = DefaultButtonShown(dialog);
    dialog->defId = id;
    // During a focus change of this dialog SetFocusTo reports the border itself once the procedure
    // returns.
    if (focusMoving == dialog || DefaultButtonShown(dialog) == shownBefore) return;
    CurrentDriver().focusChanged(dialog);
    if (dialog->shown) WriteFocus(dialog);
}

void SetEditSelection(HWND dialog, Control& c, int start, int end) {
    int size = static_cast<int>(c.text.size());
    // Keeps 0 <= selStart <= selEnd <= length, which the typing code relies on: in a text of 5
    // characters, 9 and 2 become 2 and 5.
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    if (end < start) std::swap(start, end);
    if (c.selStart == start && c.selEnd == end) return;
    c.selStart = start;
    c.selEnd = end;
    if (IsRunningDialog(dialog)) CurrentDriver().controlChanged(dialog, c);
    WriteTextSelection(dialog, c);
}

// Called by the modal loop when its queue is empty, just before it asks for input, so a list
// filled by many LB_ADDSTRING messages is written once with its final items.
void ReportChangedLists() {
    for (HWND dialog : Dialogs()) {
        // The mark stays set, so the list is written by a later pass once the dialog is shown.
        if (!dialog->shown) continue;
        for (Control& c : dialog->controls) {
            if (!c.itemsChanged) continue;
            c.itemsChanged = false;
            WriteListItems(dialog, c);
        }
    }
}

void HandleInput(const Input& in) {
    HWND w = in.window;
    // Input may have waited in the queue while things changed: it is dropped if its dialog has
    // ended or is disabled beneath a nested one.
    if (!IsRunningDialog(w) || !w->enabled || w->ended) return;
    switch (in.kind) {
        case Input::Click: {
            Control* c = w->control(in.id);
            if (!IsPushButton(c) || !c->enabled) return;
            SetFocusTo(w, in.id);
            Command(w, in.id, BN_CLICKED);
            return;
        }
        case Input::Select:
        case Input::DblClick: {
            Control* c = w->control(in.id);
            if (!c || c->kind != ControlKind::ListBox || !c->enabled) return;
            if (in.index < 0 || in.index >= static_cast<int>(c->items.size())) return;
            SetFocusTo(w, in.id);
            if (c->selection != in.index) {
                c->selection = in.index;
                CurrentDriver().controlChanged(w, *c);
                WriteSelectionChanged(w, *c);
            }
            bool notify = c->tmpl && (c->tmpl->style & LBS_NOTIFY);
            // Sent even when the clicked item was already selected, unlike SelectListItemByKey,
            // which is silent without a change.
            if (notify) Command(w, in.id, LBN_SELCHANGE);
            // A double click sends LBN_SELCHANGE first, and its handler may end the dialog;
            // LBN_DBLCLK is then left out.
            if (notify && in.kind == Input::DblClick && IsRunningDialog(w) && !w->ended)
                Command(w, in.id, LBN_DBLCLK);
            return;
        }
        case Input::KeyEnter: {
            // Enter presses the button with the default border: the focused
            // push button, else the dialog's default button; without one it
            // is the OK command all the same.
            int shown = DefaultButtonShown(w);
            // DefaultButton does not look at whether its button is enabled, so that is tested
            // here.
            if (const Control* button = w->control(shown); button && !button->enabled) {
                MessageBeep(0);  // a disabled default button is not pressed
                return;
            }
            Command(w, shown != 0 ? shown : IDOK, BN_CLICKED);
            return;
        }
        case Input::KeyEscape:
            // Goes out whether or not the dialog has a Cancel button, while the default for
            // WM_CLOSE needs an enabled one.
            Command(w, IDCANCEL, BN_CLICKED);
            return;
        case Input::KeyTab:
            SetFocusTo(w, NextTabStop(w, in.shift));
            return;
        case Input::Close:
            SendToDialog(w, WM_CLOSE, 0, 0);
            return;
        case Input::Char: {
            // Typed into the focused edit box, in place of its selection;
            // elsewhere a list's type-ahead or a button's mnemonic.
            Control* c = w->control(w->focusId);
            if (!c || !c->editable() || !c->enabled) {
                HandleDialogKey(w, in);
                return;
            }
            // The length without the selection, which the character replaces: a full box with
            // limit 5 and 2 characters selected keeps 3, so typing still works.
            std::size_t kept = c->text.size() - static_cast<std::size_t>(c->selEnd - c->selStart);
            if (static_cast<int>(kept) >= c->limit) {
                MessageBeep(0);
                return;
            }
            c->text.replace(static_cast<std::size_t>(c->selStart),
                            static_cast<std::size_t>(c->selEnd - c->selStart), 1,
                            static_cast<char>(in.ch));
            int caret = c->selStart + 1;
            c->selStart = c->selEnd = caret;  // the caret moves with the text
            CurrentDriver().controlChanged(w, *c);
            // Sent last, so that a procedure reading the text on EN_CHANGE gets the new one.
            Command(w, c->id, EN_CHANGE);
            return;
        }
        case Input::EditText: {
            Control* c = w->control(in.id);
            // An unchanged text sends no EN_CHANGE, so a driver may hand over the same text again
            // without effect.
            if (!c || !c->editable() || c->text == in.text) return;
            c->text = in.text;
            c->selStart = c->selEnd = static_cast<int>(c->text.size());
            CurrentDriver().controlChanged(w, *c);
            Command(w, c->id, EN_CHANGE);
            return;
        }
        case Input::TextSelect: {
            Control* c = w->control(in.id);
            // Only the kind is tested, not editable(), since selecting does not change the text.
            if (c && c->kind == ControlKind::Edit) SetEditSelection(w, *c, in.index, in.end);
            return;
        }
        case Input::Key:
            keyShift = in.shift;
            keyCtrl = in.ctrl;
            SendToDialog(w, WM_KEYDOWN, in.key, 0);
            // The modifiers count only while WM_KEYDOWN is being handled; left set, they would
            // make GetKeyState report held keys afterwards.
            keyShift = keyCtrl = false;
            return;
        case Input::WindowMenu:
            // Only ids added by AppendWindowMenu reach the procedure; any other is ignored.
            for (const MenuItem& item : w->windowMenu)
                if (item.id == in.id) {
                    SendToDialog(w, WM_SYSCOMMAND, static_cast<WPARAM>(in.id), 0);
                    return;
                }
            return;
        case Input::Focus: {
            const Control* c = w->control(in.id);
            if (c && TakesFocus(*c)) SetFocusTo(w, in.id);
            return;
        }
        default:
            if (IsDialogKey(in.kind)) HandleDialogKey(w, in);
            return;
    }
}

}  // namespace ui

using namespace ui;

int DialogBox(HINSTANCE, const char* templateName, HWND owner, DLGPROC proc) {
    const DialogTemplate* t = templateName ? FindTemplate(templateName) : nullptr;
    // -1 means that no dialog was opened; otherwise the result is the one given to EndDialog.
    if (!t || !proc) return -1;
    if (owner && owner->desktop) owner = nullptr;
    Driver& driver = CurrentDriver();

    // The window lives in this call's frame and its address is the HWND, so the handle is valid
    // only until DialogBox returns.
    WindowObj w;
    w.tmpl = t;
    w.caption = t->caption;
    w.owner = owner;
    w.proc = proc;
    BuildWindow(w, *t, owner, driver);

    OwnerDisabled ownerDisabled(owner, driver);
    driver.create(&w);
    // Has to come before WM_INITDIALOG: EndDialog, PostMessage and EnableDlgItem refuse a window
    // that is not on the list.
    Dialogs().push_back(&w);

    int firstStop = FirstTabStop(&w);
    BOOL setFocus = w.proc(&w, WM_INITDIALOG, static_cast<WPARAM>(firstStop), 0);
    // TRUE from WM_INITDIALOG asks for the focus on the first tab stop; FALSE leaves the focus as
    // the procedure set it.
    if (!w.ended && setFocus && firstStop != 0) SetFocusTo(&w, firstStop);
    // A dialog ended during WM_INITDIALOG is never shown, and the loop below does not run.
    if (!w.ended) {
        w.shown = true;
        driver.show(&w);
        WriteDialogShown(&w);
    }
    while (!w.ended) {
        auto& q = Queue();
        // Queued messages go before new driver input, and ended is tested after each one, so what
        // is still queued once the dialog ends is not dispatched to it.
        if (!q.empty()) {
            MSG m = q.front();
            q.pop_front();
            Dispatch(m);
            continue;
        }
        ReportChangedLists();
        Input input;
        if (driver.nextInput(input, true)) HandleInput(input);
    }

    WriteDialogEnded(&w);
    Dialogs().erase(std::find(Dialogs().begin(), Dialogs().end(), &w));
    PurgeQueue(&w);
    // The owner is enabled before the window is destroyed, so the driver has an enabled window to
    // go back to.
    ownerDisabled.End();
    driver.destroy(&w);
    return w.result;
}

BOOL EndDialog(HWND dialog, int result) {
    if (!IsRunningDialog(dialog)) return FALSE;
    if (!dialog->ended) {
        // Only marks the dialog: the window stays until control returns to its loop in DialogBox.
        // The first result counts; later calls change nothing.
        dialog->ended = true;
        dialog->result = result;
    }
    return TRUE;
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsRunningDialog(window)) return FALSE;
    Queue().push_back(MSG{window, msg, wParam, lParam});
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsRunningDialog(window)) return 0;
    switch (msg) {
        case DM_GETDEFID: {
            // Names the default button apart from the focus, even while another push button shows
            // the border. The id is in the low word, DC_HASDEFID in the high one.
            int id = DefaultButton(window);
            return id != 0 ? MAKELPARAM(static_cast<WORD>(id), DC_HASDEFID) : 0;
        }
        case DM_SETDEFID:
            SetDefaultButton(window, static_cast<int>(wParam));
            return TRUE;
        default:
            return SendToDialog(window, msg, wParam, lParam);
    }
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    Input input;
    // Takes over all input the driver has ready, whatever the filter, and puts it behind the
    // messages already waiting. What does not match stays queued for the modal loop.
    while (CurrentDriver().nextInput(input, false)) {
        WPARAM key = nextInputKey++;
        PendingInput()[key] = input;
        Queue().push_back(MSG{input.window, kInputMessage, key, 0});
    }
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(*it, window, first, last)) continue;
        if (msg) *msg = *it;
        // Without PM_REMOVE the message stays and the next call finds it again.
        if (remove & PM_REMOVE) q.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) {
    // Keys reach the dialog manager as whole actions; there is nothing to translate.
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == kInputMessage) {
        Dispatch(*msg);
        return 0;
    }
    // Unlike Dispatch, which drops it, this gives the caller the procedure's result.
    return SendToDialog(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

short GetKeyState(WPARAM virtualKey) {
    bool down = (virtualKey == VK_SHIFT && keyShift) || (virtualKey == VK_CONTROL && keyCtrl);
    // -128 sets the high bit of the short, so both a test for a negative value and one with 0x8000
    // see the key as down.
    return down ? static_cast<short>(-128) : 0;
}

int GetDlgItemFocus(HWND dialog) {
    return IsRunningDialog(dialog) ? dialog->focusId : 0;
}

void SetDlgItemFocus(HWND dialog, int id) {
    if (!IsRunningDialog(dialog)) return;
    const Control* c = dialog->control(id);
    if (c && c->enabled) SetFocusTo(dialog, id);
}

BOOL AppendWindowMenu(HWND dialog, int id, const char* text) {
    if (!IsRunningDialog(dialog)) return FALSE;
    // The id comes back as the wParam of WM_SYSCOMMAND when the user picks the item.
    dialog->windowMenu.push_back(MenuItem{id, text ? text : ""});
    return TRUE;
}
