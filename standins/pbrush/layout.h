// Where the picture goes in its window: scaled to fit with its aspect kept,
// and the window's first size.
#pragma once

namespace pbrush {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The largest rectangle of the picture's aspect that fits the area, centred.
// When the area is a whole multiple of the picture the pixels stay square
// blocks of equal size.
Rect FitPicture(int pictureW, int pictureH, int areaW, int areaH);

// The window's first size for a picture on a screen area: the picture at the
// largest whole zoom that fits (at least 1), or scaled down to fit a screen
// smaller than the picture.
Rect FirstWindowSize(int pictureW, int pictureH, int screenW, int screenH);

}  // namespace pbrush
