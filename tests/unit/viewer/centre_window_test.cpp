/*
 * Checks, over a table of reference rectangles, window sizes and screens, that CentredOn centres a
 * window on the rectangle and moves it back onto the screen.
 */
#include "viewer/centre_window.h"

#include <gtest/gtest.h>

TEST(CentreWindow, CentresAndPullsBackOntoTheScreen) {
    // In "WiderThanTheScreen" centring gives (640 - 700) / 2 = -30, but x must be 640 - 700 = -60:
    // the right and bottom limits win over the left and top ones. In the last case 300 + (100 -
    // 339) / 2 is 300 - 119 = 181, where rounding down would give 180.
    struct Case {
        const char* name;
        int rl, rt, rw, rh;  // reference rectangle
        int ww, wh;          // window size
        int sw, sh;          // screen
        int x, y;
    } cases[] = {
        {"640x480", 0, 0, 640, 480, 400, 300, 640, 480, 120, 90},
        {"OddDifferenceTruncates", 0, 0, 640, 480, 401, 301, 640, 480, 119, 89},
        {"WiderThanTheScreen", 0, 0, 640, 480, 700, 300, 640, 480, -60, 90},
        {"TallerThanTheScreen", 0, 0, 640, 480, 400, 500, 640, 480, 120, -20},
        {"LargerBothWays", 0, 0, 800, 600, 1000, 700, 800, 600, -200, -100},
        {"1024x768", 0, 0, 1024, 768, 342, 263, 1024, 768, 341, 252},
        {"ReferencePartlyOffLeftTop", -300, -200, 400, 300, 200, 200, 640, 480, 0, 0},
        {"ReferencePartlyOffRightBottom", 500, 400, 400, 300, 200, 200, 640, 480, 440, 280},
        {"NegativeDifferenceTruncatesTowardZero", 300, 0, 100, 100, 339, 100, 640, 480, 181, 0},
    };
    for (auto& c : cases) {
        CentredPosition p = CentredOn(c.rl, c.rt, c.rw, c.rh, c.ww, c.wh, c.sw, c.sh);
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
    }
}
