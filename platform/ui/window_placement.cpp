// Window relations and placement: the owner, the desktop window, window
// rectangles, the screen size and moving a window.
#include "ui/dialog_manager.h"
#include "ui/user.h"

using namespace ui;

namespace {

void Shift(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

WindowObj& Desktop() {
    static WindowObj desktop = [] {
        WindowObj d;
        d.desktop = true;
        d.shown = true;
        return d;
    }();
    Size screen = CurrentDriver().screenSize();
    desktop.rect = RECT{0, 0, screen.cx, screen.cy};
    desktop.client = desktop.rect;
    return desktop;
}

}  // namespace

HWND GetWindow(HWND window, UINT relation) {
    if (!window || relation != GW_OWNER) return nullptr;
    return window->owner;
}

HWND GetDesktopWindow() {
    return &Desktop();
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!window || !rect) return FALSE;
    if (window->desktop) Desktop();  // the screen may have changed
    *rect = window->rect;
    return TRUE;
}

int GetSystemMetrics(int index) {
    Size screen = CurrentDriver().screenSize();
    switch (index) {
        case SM_CXSCREEN:
            return screen.cx;
        case SM_CYSCREEN:
            return screen.cy;
        default:
            return 0;
    }
}

void ui::WindowMovedTo(HWND window, int x, int y) {
    if (!window || window->desktop) return;
    const int dx = x - window->client.left, dy = y - window->client.top;
    Shift(window->rect, dx, dy);
    Shift(window->client, dx, dy);
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!window || window->desktop) return FALSE;
    RECT& r = window->rect;
    RECT& c = window->client;
    // The frame keeps its size around the client area.
    int frameRight = r.right - c.right, frameBottom = r.bottom - c.bottom;
    const int dx = x - r.left, dy = y - r.top;
    Shift(r, dx, dy);
    Shift(c, dx, dy);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
        c.right = r.right - frameRight;
        c.bottom = r.bottom - frameBottom;
    }
    // The Z order is not modelled: each modal dialog is above its owner.
    if (IsRunningDialog(window)) CurrentDriver().move(window);
    return TRUE;
}

BOOL IsWindowEnabled(HWND window) {
    return window && window->enabled;
}
