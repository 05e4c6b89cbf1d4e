// Places a window in the middle of another and pulls it back onto the screen
// where it would stick out. Only the position changes.
#pragma once

#include "core/wintypes.h"

void CentreWindow(HWND reference, HWND window);

// The position CentreWindow gives: a window of ww x wh over the reference
// rectangle, on a screen of sw x sh.
struct CentredPosition {
    int x;
    int y;
};
CentredPosition CentredOn(int refLeft, int refTop, int refWidth, int refHeight, int ww, int wh,
                          int sw, int sh);
