/*
 * Centres one window over another, with the arithmetic kept in CentredOn, which works on plain
 * numbers and calls no window function.
 */
#include "centre_window.h"

#include <cstdint>

#include "ui/user.h"

// A window 200 wide over a reference at 100 that is 300 wide gets x = 100 + 50 = 150; on a screen
// 320 wide it would end at 350, so x becomes 120.
CentredPosition CentredOn(int refLeft, int refTop, int refWidth, int refHeight, int ww, int wh,
                          int sw, int sh) {
    // Window coordinates are 16-bit; C++ division truncates toward zero.
    auto x = static_cast<std::int16_t>(refLeft + (refWidth - ww) / 2);
    auto y = static_cast<std::int16_t>(refTop + (refHeight - wh) / 2);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + ww > sw) x = static_cast<std::int16_t>(sw - ww);
    if (y + wh > sh) y = static_cast<std::int16_t>(sh - wh);
    return {x, y};
}

void CentreWindow(HWND reference, HWND window) {
    RECT r, w;
    GetWindowRect(reference, &r);
    GetWindowRect(window, &w);
    CentredPosition p =
        CentredOn(r.left, r.top, r.right - r.left, r.bottom - r.top, w.right - w.left,
                  w.bottom - w.top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(window, window, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
