// Where the picture goes in its window.
#include <gtest/gtest.h>

#include "standins/pbrush/layout.h"

namespace {

struct FitCase {
    int pw, ph, aw, ah;
    pbrush::Rect want;
};

TEST(Layout, FitKeepsTheAspectAndCentres) {
    const FitCase cases[] = {
        {320, 200, 640, 400, {0, 0, 640, 400}},     // a whole zoom fills the area
        {320, 200, 640, 480, {0, 40, 640, 400}},    // bars above and below
        {320, 200, 1000, 400, {180, 0, 640, 400}},  // bars left and right
        {640, 480, 320, 200, {27, 0, 266, 200}},    // smaller than the picture
        {1, 1, 7, 3, {2, 0, 3, 3}},
        {1000, 1, 10, 10, {0, 4, 10, 1}},  // never thinner than one pixel
        {3, 2, 0, 10, {0, 0, 0, 0}},       // no area
        {0, 2, 10, 10, {0, 0, 0, 0}},      // no picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah);
        pbrush::Rect r = pbrush::FitPicture(c.pw, c.ph, c.aw, c.ah);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

TEST(Layout, FirstWindowTakesTheLargestWholeZoom) {
    const FitCase cases[] = {
        {320, 200, 1440, 810, {0, 0, 1280, 800}},  // four times
        {640, 480, 1440, 810, {0, 0, 640, 480}},   // once
        {640, 480, 600, 400, {0, 0, 533, 400}},    // scaled down to the screen
        {320, 200, 0, 0, {0, 0, 320, 200}},        // no screen known: as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pw << "x" << c.ph << " on " << c.aw << "x" << c.ah);
        pbrush::Rect r = pbrush::FirstWindowSize(c.pw, c.ph, c.aw, c.ah);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

}  // namespace
