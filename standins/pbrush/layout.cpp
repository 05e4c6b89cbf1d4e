/*
 * Computes picture and window sizes in whole numbers; the window's first size falls back to the
 * fitting rule when no whole zoom is possible.
 */
#include "layout.h"

#include <algorithm>

namespace pbrush {

Rect FitPicture(int pictureW, int pictureH, int areaW, int areaH) {
    if (pictureW <= 0 || pictureH <= 0 || areaW <= 0 || areaH <= 0) return {};
    long long pw = pictureW, ph = pictureH, aw = areaW, ah = areaH;
    Rect r;
    // Compare aw/pw with ah/ph without rounding.
    if (aw * ph <= ah * pw) {
        // The width is the tighter side: 320x200 in 640x480 compares 128000 with 153600, giving
        // 640x400 at y 40. The minimum of 1 keeps very flat pictures visible.
        r.w = areaW;
        r.h = static_cast<int>(std::max(1LL, aw * ph / pw));
    } else {
        r.h = areaH;
        r.w = static_cast<int>(std::max(1LL, ah * pw / ph));
    }
    r.x = (areaW - r.w) / 2;
    r.y = (areaH - r.h) / 2;
    return r;
}

Rect FirstWindowSize(int pictureW, int pictureH, int screenW, int screenH) {
    if (pictureW <= 0 || pictureH <= 0) return {};
    if (screenW <= 0 || screenH <= 0) return {0, 0, pictureW, pictureH};
    // Whole division gives 0 as soon as one side of the picture exceeds the screen.
    int zoom = std::min(screenW / pictureW, screenH / pictureH);
    if (zoom >= 1) return {0, 0, pictureW * zoom, pictureH * zoom};
    Rect r = FitPicture(pictureW, pictureH, screenW, screenH);
    return {0, 0, r.w, r.h};
}

}  // namespace pbrush
